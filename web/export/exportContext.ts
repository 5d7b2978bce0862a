import { sliceContext } from '../workspace/sliceContext';
import type { ExportSlice } from './useExportCommands';

export const ExportContext = sliceContext<ExportSlice>();

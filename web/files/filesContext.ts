import { sliceContext } from '../workspace/sliceContext';
import type { FilesSlice } from './useFilesSlice';
import type { SafetySlice } from './useSafetySlice';

/** Opening, saving and closing documents, and the nets that keep them safe. */
export type FilesContextValue = FilesSlice & SafetySlice;

export const FilesContext = sliceContext<FilesContextValue>();

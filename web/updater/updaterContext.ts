import { sliceContext } from '../workspace/sliceContext';
import type { UpdaterSlice } from './useUpdaterSlice';

export const UpdaterContext = sliceContext<UpdaterSlice>();

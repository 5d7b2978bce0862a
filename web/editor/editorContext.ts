import { sliceContext } from '../workspace/sliceContext';
import type { EditorExtrasSlice } from './extras/useEditorExtras';
import type { EditingSlice } from './useEditing';
import type { EditorSlice } from './useEditorSlice';

/** The editor's state: its elements and geometry, its editing operations and its extras. */
export type EditorContextValue = EditorSlice & EditorExtrasSlice & EditingSlice;

export const EditorContext = sliceContext<EditorContextValue>();

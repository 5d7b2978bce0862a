// The emoji picker, code snippets, pictures and code formatting as one slice of the page's
// context, with the commands the toolbar, keys and panels run.

import { useMemo, useRef, useState } from 'react';
import { Image, Plus, Smile, Wand2 } from 'lucide-react';
import { useRegisteredCommands, type Command, type CommandInvocation } from '../../commands/registry';
import { readStoredText, SafeStorageWrite } from '../../workspace/storage';
import { useLatest } from '../../workspace/useLatest';
import { formatCodeBlock } from '../formatting/formatCodeBlock';
import { loadFormatter } from '../formatting/prettierLoader';
import {
  DELETE_IMAGE,
  deleteImage,
  insertImage,
  REPLACE_IMAGE,
  replaceImage,
  type PictureSource,
} from '../images/imageCommands';
import { choosePictureFile, readAsDataUrl } from '../images/imageFile';
import {
  addSnippet,
  CODE_SNIPPETS_KEY,
  deleteSnippet,
  parseStoredSnippets,
  snippetBlock,
  updateSnippet,
  type CodeSnippet,
  DELETE_SNIPPET,
  INSERT_SNIPPET,
} from '../snippets/codeSnippets';
import type { DocumentAccess } from './documentAccess';
import { INSERT_EMOJI } from '../emoji/EmojiPicker';

export type PopupAnchor = { left: number; bottom: number };

export interface EditorExtrasSlice {
  showEmojiPicker: boolean;
  setShowEmojiPicker: (open: boolean) => void;
  emojiAnchor: PopupAnchor | null;
  setEmojiAnchor: (anchor: PopupAnchor | null) => void;
  handleEmojiSelect: (char: string) => void;
  codeSnippets: CodeSnippet[];
  insertCodeSnippet: (snippet: CodeSnippet) => void;
  addCodeSnippet: () => void;
  deleteCodeSnippet: (id: number) => void;
  updateCodeSnippet: (id: number, changes: Partial<Omit<CodeSnippet, 'id'>>) => void;
  handleInsertImage: () => void;
  formatCodeBlock: () => void;
}

const pictureDialog: PictureSource = {
  choose: () => choosePictureFile(),
  read: (file) => readAsDataUrl(file as File),
};

// Where the picker goes when opened by a key or menu and the caret's line is not on the page.
const FALLBACK_ANCHOR: PopupAnchor = { left: 16, bottom: 48 };

function reportFailure(what: string) {
  return (error: unknown) => console.error(what, error);
}

export function useEditorExtras(
  access: DocumentAccess,
  defaultAnchor: () => PopupAnchor | null,
): { slice: EditorExtrasSlice } {
  const [showEmojiPicker, setShowEmojiPicker] = useState(false);
  const [emojiAnchor, setEmojiAnchor] = useState<PopupAnchor | null>(null);
  const [codeSnippets, setCodeSnippets] = useState(() =>
    parseStoredSnippets(readStoredText(CODE_SNIPPETS_KEY)),
  );
  const snippetsRef = useRef(codeSnippets);
  const showEmojiRef = useLatest(showEmojiPicker);

  const slice = useMemo<EditorExtrasSlice>(() => {
    const storeSnippets = (next: CodeSnippet[]) => {
      snippetsRef.current = next;
      setCodeSnippets(next);
      SafeStorageWrite(CODE_SNIPPETS_KEY, next);
    };
    return {
      showEmojiPicker,
      setShowEmojiPicker,
      emojiAnchor,
      setEmojiAnchor,
      handleEmojiSelect: (char) => {
        access.insert(char, '');
        setShowEmojiPicker(false);
      },
      codeSnippets,
      insertCodeSnippet: (snippet) => {
        access.insert(snippetBlock(snippet), '');
        access.showToast(`已插入代码片段: ${snippet.name}`);
      },
      addCodeSnippet: () => storeSnippets(addSnippet(snippetsRef.current, Date.now())),
      deleteCodeSnippet: (id) => storeSnippets(deleteSnippet(snippetsRef.current, id)),
      updateCodeSnippet: (id, changes) => storeSnippets(updateSnippet(snippetsRef.current, id, changes)),
      handleInsertImage: () => void insertImage(access, pictureDialog).catch(reportFailure('插入图片失败')),
      formatCodeBlock: () => void formatCodeBlock(access, loadFormatter).catch(reportFailure('格式化失败')),
    };
  }, [access, showEmojiPicker, emojiAnchor, codeSnippets]);

  const sliceRef = useLatest(slice);
  const accessRef = useLatest(access);
  const anchorRef = useLatest(defaultAnchor);
  const commands = useMemo((): Command[] => {
    return [
      {
        id: 'emoji',
        label: '表情',
        icon: Smile,
        run: (invocation?: CommandInvocation) => {
          setEmojiAnchor(invocation?.anchor ?? anchorRef.current() ?? FALLBACK_ANCHOR);
          setShowEmojiPicker(!showEmojiRef.current);
        },
      },
      {
        id: INSERT_EMOJI,
        label: '插入表情',
        run: ({ subject } = {}) => {
          if (typeof subject === 'string') sliceRef.current.handleEmojiSelect(subject);
        },
      },
      { id: 'image', label: '插入图片', icon: Image, run: () => sliceRef.current.handleInsertImage() },
      // The picture cards name their picture by its line.
      {
        id: REPLACE_IMAGE,
        label: '替换图片',
        run: ({ subject } = {}) => {
          if (typeof subject !== 'number') return;
          void replaceImage(accessRef.current, pictureDialog, subject).catch(reportFailure('替换图片失败'));
        },
      },
      {
        id: DELETE_IMAGE,
        label: '删除图片',
        run: ({ subject } = {}) => {
          if (typeof subject === 'number') deleteImage(accessRef.current, subject);
        },
      },
      {
        id: 'formatCode',
        label: '代码格式化',
        icon: Wand2,
        wording: { tooltip: '格式化选中代码（Ctrl 选中代码块后使用）' },
        run: () => sliceRef.current.formatCodeBlock(),
      },
      {
        id: 'addCodeSnippet',
        label: '新建代码片段',
        icon: Plus,
        run: () => sliceRef.current.addCodeSnippet(),
      },
      {
        id: INSERT_SNIPPET,
        label: '插入代码片段',
        run: ({ subject } = {}) => {
          const snippet = sliceRef.current.codeSnippets.find((entry) => entry.id === subject);
          if (snippet) sliceRef.current.insertCodeSnippet(snippet);
        },
      },
      {
        id: DELETE_SNIPPET,
        label: '删除代码片段',
        run: ({ subject } = {}) => {
          if (typeof subject === 'number') sliceRef.current.deleteCodeSnippet(subject);
        },
      },
    ];
  }, [sliceRef, accessRef, showEmojiRef, anchorRef]);
  useRegisteredCommands(commands);

  return { slice };
}

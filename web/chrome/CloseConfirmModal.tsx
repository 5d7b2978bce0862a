import { useUnsavedCount } from '../workspace/tabStore';
import { useAppContext } from '../workspace/AppContext';
import { closeKind, type CloseConfirmation } from '../files/closeProtocol';
import { ModalFrame } from './ModalFrame';

export interface CloseQuestionText {
  title: string;
  text: string;
  discard: string;
  save: string;
}

/** The title, question and button labels for a pending question; `unsaved` counts the unsaved tabs now. */
export function closeQuestionText(question: CloseConfirmation, unsaved: number): CloseQuestionText {
  switch (closeKind(question)) {
    case 'clear':
      return {
        title: '清空内容',
        text: `文件 "${question.filename}" 有未保存的更改，清空前是否先保存？`,
        discard: '直接清空',
        save: '保存并清空',
      };
    case 'window':
      return {
        title: '未保存的更改',
        text: `有 ${unsaved} 个文件尚未保存，确定要关闭吗？`,
        discard: '不保存',
        save: '保存并关闭',
      };
    case 'tab':
      return {
        title: '未保存的更改',
        text: `文件 "${question.filename}" 有未保存的更改，是否要保存？`,
        discard: '不保存',
        save: '保存并关闭',
      };
  }
}

const BUTTON = 'px-4 py-2 rounded-lg text-sm font-medium';

function buttonClasses(darkMode: boolean) {
  return {
    cancel: `${BUTTON} ${darkMode ? 'bg-gray-700 hover:bg-gray-600 text-gray-100' : 'bg-gray-100 hover:bg-gray-200 text-gray-800'}`,
    discard: `${BUTTON} ${darkMode ? 'bg-gray-700 hover:bg-gray-600' : 'bg-gray-100 hover:bg-gray-200'} text-red-500`,
    save: `${BUTTON} bg-blue-500 hover:bg-blue-600 text-white`,
  };
}

export function CloseConfirmModal({ question }: { question: CloseConfirmation }) {
  const { darkMode, handleCancelClose, handleForceClose, handleSaveAndClose } = useAppContext();
  // Followed as tabs change, so the number falls while "保存并关闭" saves one tab after another.
  const unsaved = useUnsavedCount();
  const words = closeQuestionText(question, unsaved);
  const buttons = buttonClasses(darkMode);
  const muted = darkMode ? 'text-gray-300' : 'text-gray-600';

  return (
    <ModalFrame
      darkMode={darkMode}
      shade={{ light: 40, dark: 50 }}
      zIndex={10000}
      maxWidth={384}
      onDismiss={handleCancelClose}
      testId="close-confirm"
      panelClassName="p-6"
    >
      <h3 className="text-lg font-semibold mb-2">{words.title}</h3>
      <p className={`text-sm mb-6 ${muted}`} data-testid="close-confirm-text">
        {words.text}
      </p>
      <div className="flex justify-end gap-2">
        <button
          type="button"
          className={buttons.cancel}
          data-testid="close-confirm-cancel"
          onClick={handleCancelClose}
        >
          取消
        </button>
        <button
          type="button"
          className={buttons.discard}
          data-testid="close-confirm-discard"
          onClick={handleForceClose}
        >
          {words.discard}
        </button>
        <button
          type="button"
          className={buttons.save}
          data-testid="close-confirm-save"
          onClick={() => void handleSaveAndClose()}
        >
          {words.save}
        </button>
      </div>
    </ModalFrame>
  );
}

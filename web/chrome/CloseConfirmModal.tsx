import { useUnsavedCount } from '../workspace/tabStore';
import { FilesContext } from '../files/filesContext';
import { closeKind, type CloseConfirmation } from '../files/closeProtocol';
import { QuestionModal } from './QuestionModal';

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

export function CloseConfirmModal({ question }: { question: CloseConfirmation }) {
  const { handleCancelClose, handleForceClose, handleSaveAndClose } = FilesContext.use();
  // Followed as tabs change, so the number falls while "保存并关闭" saves one tab after another.
  const unsaved = useUnsavedCount();
  const words = closeQuestionText(question, unsaved);
  return (
    <QuestionModal
      testId="close-confirm"
      maxWidth={384}
      title={words.title}
      text={words.text}
      cancel={{ label: '取消', testId: 'close-confirm-cancel', onClick: handleCancelClose }}
      giveUp={{ label: words.discard, testId: 'close-confirm-discard', onClick: handleForceClose }}
      keep={{ label: words.save, testId: 'close-confirm-save', onClick: () => void handleSaveAndClose() }}
    />
  );
}

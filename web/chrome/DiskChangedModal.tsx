// Asked before a save writes over a file that another program changed since it was read or last
// saved here: overwrite it, save the text as another file, or leave both as they are.
import { FilesContext } from '../files/filesContext';
import { QuestionModal } from './QuestionModal';

export function DiskChangedModal({ fileName }: { fileName: string }) {
  const { answerDiskChange } = FilesContext.use();
  return (
    <QuestionModal
      testId="disk-changed"
      maxWidth={420}
      title="文件已被修改"
      text={`文件 "${fileName}" 在打开或上次保存后已被其他程序修改。覆盖它会丢失那些修改。`}
      cancel={{ label: '取消', testId: 'disk-changed-cancel', onClick: () => answerDiskChange('cancel') }}
      giveUp={{
        label: '覆盖',
        testId: 'disk-changed-overwrite',
        onClick: () => answerDiskChange('overwrite'),
      }}
      keep={{ label: '另存为', testId: 'disk-changed-save-as', onClick: () => answerDiskChange('saveAs') }}
    />
  );
}

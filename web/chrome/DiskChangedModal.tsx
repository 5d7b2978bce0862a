// Asked before a save writes over a file that another program changed since it was read or last
// saved here: overwrite it, save the text as another file, or leave both as they are.
import { useAppContext } from '../workspace/AppContext';
import { ModalFrame } from './ModalFrame';

const BUTTON = 'px-4 py-2 rounded-lg text-sm font-medium';

function buttonClasses(darkMode: boolean) {
  const plain = darkMode
    ? 'bg-gray-700 hover:bg-gray-600 text-gray-100'
    : 'bg-gray-100 hover:bg-gray-200 text-gray-800';
  return {
    cancel: `${BUTTON} ${plain}`,
    overwrite: `${BUTTON} ${darkMode ? 'bg-gray-700 hover:bg-gray-600' : 'bg-gray-100 hover:bg-gray-200'} text-red-500`,
    saveAs: `${BUTTON} bg-blue-500 hover:bg-blue-600 text-white`,
  };
}

export function DiskChangedModal({ fileName }: { fileName: string }) {
  const { darkMode, answerDiskChange } = useAppContext();
  const buttons = buttonClasses(darkMode);
  const muted = darkMode ? 'text-gray-300' : 'text-gray-600';
  return (
    <ModalFrame
      darkMode={darkMode}
      shade={{ light: 40, dark: 50 }}
      zIndex={10000}
      maxWidth={420}
      onDismiss={() => answerDiskChange('cancel')}
      testId="disk-changed"
      panelClassName="p-6"
    >
      <h3 className="text-lg font-semibold mb-2">文件已被修改</h3>
      <p className={`text-sm mb-6 ${muted}`} data-testid="disk-changed-text">
        {`文件 "${fileName}" 在打开或上次保存后已被其他程序修改。覆盖它会丢失那些修改。`}
      </p>
      <div className="flex justify-end gap-2">
        <button
          type="button"
          className={buttons.cancel}
          data-testid="disk-changed-cancel"
          onClick={() => answerDiskChange('cancel')}
        >
          取消
        </button>
        <button
          type="button"
          className={buttons.overwrite}
          data-testid="disk-changed-overwrite"
          onClick={() => answerDiskChange('overwrite')}
        >
          覆盖
        </button>
        <button
          type="button"
          className={buttons.saveAs}
          data-testid="disk-changed-save-as"
          onClick={() => answerDiskChange('saveAs')}
        >
          另存为
        </button>
      </div>
    </ModalFrame>
  );
}

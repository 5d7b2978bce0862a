import { commandBinding } from '../commands/registry';
import { focusExitButton } from '../ui/colours';

const CLASS_NAME = `fixed top-3 right-3 z-40 px-3 py-1 text-xs rounded-md border shadow opacity-40 hover:opacity-100 transition-opacity ${focusExitButton}`;

export function FocusExitButton() {
  return (
    <button
      type="button"
      data-testid="focus-exit"
      className={CLASS_NAME}
      title="退出专注模式（Esc）"
      {...commandBinding('exitFocusMode')}
    >
      退出专注模式 (Esc)
    </button>
  );
}

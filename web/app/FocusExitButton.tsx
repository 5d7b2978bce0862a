import { commandBinding } from '../commands/registry';

function exitButtonClassName(darkMode: boolean): string {
  const colours = darkMode
    ? 'bg-gray-800 text-gray-100 border-gray-600'
    : 'bg-white text-gray-800 border-gray-300';
  return `fixed top-3 right-3 z-40 px-3 py-1 text-xs rounded-md border shadow opacity-40 hover:opacity-100 transition-opacity ${colours}`;
}

export function FocusExitButton({ darkMode }: { darkMode: boolean }) {
  return (
    <button
      type="button"
      data-testid="focus-exit"
      className={exitButtonClassName(darkMode)}
      title="退出专注模式（Esc）"
      {...commandBinding('exitFocusMode')}
    >
      退出专注模式 (Esc)
    </button>
  );
}

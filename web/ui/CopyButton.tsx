import { Check, Copy } from 'lucide-react';

export interface CopyButtonProps {
  onClick: () => void;
  copied: boolean;
  darkMode: boolean;
  title: string;
  /** The registered command the click runs, named on the button for those who look controls up. */
  command?: string;
  className?: string;
}

function buttonClass(darkMode: boolean, extra: string | undefined): string {
  const colours = darkMode ? 'text-gray-300 hover:bg-gray-700' : 'text-gray-600 hover:bg-gray-200';
  return `flex items-center gap-1 px-2 py-1 rounded text-xs ${colours} ${extra ?? ''}`;
}

export function CopyButton({ onClick, copied, darkMode, title, command, className }: CopyButtonProps) {
  return (
    <button
      type="button"
      data-command={command}
      title={title}
      className={buttonClass(darkMode, className)}
      onClick={onClick}
    >
      {copied ? <Check size={14} className="text-green-500" /> : <Copy size={14} />}
      <span>{copied ? '已复制' : '复制'}</span>
    </button>
  );
}

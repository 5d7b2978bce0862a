import { Check, Copy } from 'lucide-react';
import { copyButton } from './colours';

export interface CopyButtonProps {
  onClick: () => void;
  copied: boolean;
  title: string;
  /** The registered command the click runs, named on the button for those who look controls up. */
  command?: string;
  className?: string;
}

function buttonClass(extra: string | undefined): string {
  return `flex items-center gap-1 px-2 py-1 rounded text-xs ${copyButton} ${extra ?? ''}`;
}

export function CopyButton({ onClick, copied, title, command, className }: CopyButtonProps) {
  return (
    <button
      type="button"
      data-command={command}
      title={title}
      className={buttonClass(className)}
      onClick={onClick}
    >
      {copied ? <Check size={14} className="text-green-500" /> : <Copy size={14} />}
      <span>{copied ? '已复制' : '复制'}</span>
    </button>
  );
}

import { memo, type MouseEvent, type ReactNode } from 'react';
import { runCommand, useCommand, useCommandEnabled } from '../commands/registry';
import { bandHover, toolbarTint, type ToolbarTint } from '../ui/colours';

export type ActiveTint = ToolbarTint;

export function buttonClasses(active?: ActiveTint | false, disabled = false): string {
  const base = 'relative shrink-0 flex items-center p-1.5 rounded';
  if (disabled) return `${base} opacity-50 cursor-not-allowed`;
  const tint = active ? toolbarTint[active] : '';
  return `${base} ${bandHover} ${tint}`;
}

export interface ToolbarButtonProps {
  commandId: string;
  tooltip: string;
  active?: ActiveTint | false;
  children: ReactNode;
}

/**
 * One toolbar item, drawn from the command registry: absent while its command is not registered,
 * disabled (half opacity, clicks ignored) while the command is not enabled.
 */
export const ToolbarButton = memo(function ToolbarButton({
  commandId,
  tooltip,
  active,
  children,
}: ToolbarButtonProps) {
  const command = useCommand(commandId);
  const enabled = useCommandEnabled(commandId);
  if (!command) return null;
  const onClick = (event: MouseEvent<HTMLButtonElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    runCommand(commandId, { anchor: { left: rect.left, bottom: rect.bottom } });
  };
  return (
    <button
      type="button"
      data-testid={`toolbar-${commandId}`}
      data-command={commandId}
      title={tooltip}
      aria-label={tooltip}
      disabled={!enabled}
      className={buttonClasses(active, !enabled)}
      onClick={onClick}
    >
      {children}
    </button>
  );
});

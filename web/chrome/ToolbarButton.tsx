import { memo, type MouseEvent, type ReactNode } from 'react';
import type { LucideIcon } from 'lucide-react';
import { runCommand, useCommand, useCommandEnabled } from '../commands/registry';
import { commandTooltip } from '../commands/commandText';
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
  /** Replaces the command's tooltip while the button says more (an update waits). */
  tooltip?: string;
  /** Replaces the command's icon while the button shows a state (reading mode on). */
  icon?: LucideIcon;
  active?: ActiveTint | false;
  /** Drawn after the icon (a badge). */
  children?: ReactNode;
}

/**
 * One toolbar item, drawn from the command registry with the command's icon and tooltip: absent
 * while its command is not registered, disabled (half opacity, clicks ignored) while the command
 * is not enabled.
 */
export const ToolbarButton = memo(function ToolbarButton({
  commandId,
  tooltip,
  icon,
  active,
  children,
}: ToolbarButtonProps) {
  const command = useCommand(commandId);
  const enabled = useCommandEnabled(commandId);
  if (!command) return null;
  const Icon = icon ?? command.icon;
  const title = tooltip ?? commandTooltip(command);
  const onClick = (event: MouseEvent<HTMLButtonElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    runCommand(commandId, { anchor: { left: rect.left, bottom: rect.bottom } });
  };
  return (
    <button
      type="button"
      data-testid={`toolbar-${commandId}`}
      data-command={commandId}
      title={title}
      aria-label={title}
      disabled={!enabled}
      className={buttonClasses(active, !enabled)}
      onClick={onClick}
    >
      {Icon && <Icon size={16} />}
      {children}
    </button>
  );
});

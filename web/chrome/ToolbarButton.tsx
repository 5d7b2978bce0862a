import { memo, type MouseEvent, type ReactNode } from 'react';
import type { LucideIcon } from 'lucide-react';
import { runCommand, useCommand, useCommandEnabled } from '../commands/registry';
import { commandTooltip } from '../commands/commandText';
import { chromeColours } from './chromeColours';

export type ActiveTint = 'green' | 'blue' | 'grey';

const TINTS: Record<ActiveTint, [light: string, dark: string]> = {
  green: ['bg-green-100 text-green-700', 'bg-green-900 text-green-300'],
  blue: ['bg-blue-100 text-blue-700', 'bg-blue-900 text-blue-300'],
  grey: ['bg-gray-200', 'bg-gray-700'],
};

export function buttonClasses(darkMode: boolean, active?: ActiveTint | false, disabled = false): string {
  const base = 'relative shrink-0 flex items-center p-1.5 rounded';
  if (disabled) return `${base} opacity-50 cursor-not-allowed`;
  const tint = active ? TINTS[active][darkMode ? 1 : 0] : '';
  return `${base} ${chromeColours(darkMode).hover} ${tint}`;
}

export interface ToolbarButtonProps {
  commandId: string;
  /** Replaces the command's tooltip while the button says more (an update waits). */
  tooltip?: string;
  /** Replaces the command's icon while the button shows a state (reading mode on). */
  icon?: LucideIcon;
  darkMode: boolean;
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
  darkMode,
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
      className={buttonClasses(darkMode, active, !enabled)}
      onClick={onClick}
    >
      {Icon && <Icon size={16} />}
      {children}
    </button>
  );
});

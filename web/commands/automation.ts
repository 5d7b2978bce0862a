// Under WebDriver, the end-to-end tests start commands the way a control does, also commands that
// no control of the current layout shows. Nothing is exposed to a page that is not automated.
import { allCommands, runCommand } from './registry';

export interface AutomationCommands {
  run(id: string): boolean;
  ids(): string[];
}

declare global {
  interface Window {
    __quillmereCommands?: AutomationCommands;
  }
}

export function exposeCommandsToAutomation(target: Window = window): void {
  if (!target.navigator.webdriver) return;
  const handle: AutomationCommands = Object.freeze({
    run: (id: string) => runCommand(id),
    ids: () => allCommands().map((command) => command.id),
  });
  Object.defineProperty(target, '__quillmereCommands', { value: handle });
}

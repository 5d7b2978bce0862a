import { useEffect, type Dispatch, type SetStateAction } from 'react';
import { Layers } from 'lucide-react';
import { registerCommands } from '../commands/registry';

/** The operations the chrome owns itself: showing and hiding the sidebar. */
export function useChromeCommands(setSidebarOpen: Dispatch<SetStateAction<boolean>>): void {
  useEffect(
    () =>
      registerCommands([
        { id: 'sidebar', label: '侧边栏', icon: Layers, run: () => setSidebarOpen((open) => !open) },
      ]),
    [setSidebarOpen],
  );
}

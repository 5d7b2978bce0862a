import { Download, RefreshCw } from 'lucide-react';
import { runCommand, useCommand, useCommandEnabled } from '../commands/registry';
import * as colours from '../ui/colours';
import { UpdaterContext } from './updaterContext';
import { updatePercent, updateStatusText, type UpdaterState } from './updateStatus';
import { useUpdateProgress } from './useUpdaterSlice';

function checkButtonClass(enabled: boolean): string {
  return `px-2.5 py-1 rounded text-xs font-medium bg-blue-500 text-white ${enabled ? 'hover:bg-blue-600' : 'opacity-50 cursor-not-allowed'}`;
}

const NOTES_CLASS = `mt-2 p-2 rounded text-xs whitespace-pre-wrap overflow-y-auto ${colours.update.notes}`;
const TRACK_CLASS = `mt-2 h-1.5 rounded-full overflow-hidden ${colours.update.track}`;

function showsProgress(state: UpdaterState): boolean {
  return state === 'downloading' || state === 'installing';
}

/** The update box of the About dialog: check, the found release's notes, install, progress. */
export function UpdateBox({ currentVersion }: { currentVersion: string }) {
  const { updaterState, updaterInfo, updaterProgress } = UpdaterContext.use();
  const progress = useUpdateProgress(updaterProgress);
  const checkCommand = useCommand('checkUpdate');
  const checkEnabled = useCommandEnabled('checkUpdate');
  const installCommand = useCommand('installUpdate');

  const available = updaterState === 'available' && updaterInfo?.version !== undefined;
  const status = updateStatusText(updaterState, updaterInfo, currentVersion, progress);
  const statusColour = updaterState === 'error' ? 'text-red-500' : colours.muted;
  const checkLabel = updaterState === 'checking' ? '检查中…' : '检查更新';
  const Icon = updaterState === 'available' ? Download : RefreshCw;
  const iconColour = updaterState === 'available' ? 'text-green-500' : 'text-blue-500';
  const notes = available ? (updaterInfo?.body ?? '') : '';
  const installLabel = `下载并安装 v${updaterInfo?.version ?? ''}（安装后自动重启）`;
  const width = `${updatePercent(progress)}%`;

  return (
    <div data-testid="update-box">
      <div className="flex items-center justify-between">
        <div className="flex items-center gap-2">
          <Icon size={16} className={iconColour} />
          <span className="text-sm font-medium">软件更新</span>
        </div>
        {checkCommand && (
          <button
            type="button"
            data-testid="update-check"
            className={checkButtonClass(checkEnabled)}
            disabled={!checkEnabled}
            onClick={() => runCommand('checkUpdate')}
          >
            {checkLabel}
          </button>
        )}
      </div>
      <div data-testid="update-status" className={`mt-2 text-xs ${statusColour}`}>
        {status}
      </div>
      {available && notes && (
        <div data-testid="update-notes" className={NOTES_CLASS} style={{ maxHeight: 112 }}>
          {notes}
        </div>
      )}
      {available && installCommand && (
        <button
          type="button"
          data-testid="update-install"
          className="mt-2 w-full px-3 py-2 rounded-lg text-sm font-medium bg-green-500 hover:bg-green-600 text-white"
          onClick={() => runCommand('installUpdate')}
        >
          {installLabel}
        </button>
      )}
      {showsProgress(updaterState) && (
        <div className={TRACK_CLASS} data-testid="update-progress">
          <div className="h-full bg-blue-500" style={{ width }} />
        </div>
      )}
    </div>
  );
}

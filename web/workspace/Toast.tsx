import { SettingsContext, ToastContext } from './workspaceContexts';

function toastClassName(darkMode: boolean): string {
  const background = darkMode ? 'bg-[#374151]' : 'bg-[#1f2937]';
  return `fixed left-1/2 bottom-6 -translate-x-1/2 z-[10002] px-4 py-2 rounded-lg shadow-lg text-white text-sm font-medium whitespace-nowrap ${background}`;
}

/** The one-line outcome report; it has no controls, and clicks on it do nothing. */
export function Toast() {
  const { copyToast, toastMessage } = ToastContext.use();
  const { darkMode } = SettingsContext.use();
  if (!copyToast) return null;
  return (
    <div role="status" data-testid="toast" className={toastClassName(darkMode)}>
      {toastMessage}
    </div>
  );
}

import { toast } from '../ui/colours';
import { ToastContext } from './workspaceContexts';

const CLASS_NAME = `fixed left-1/2 bottom-6 -translate-x-1/2 z-[10002] px-4 py-2 rounded-lg shadow-lg text-white text-sm font-medium whitespace-nowrap ${toast}`;

/** The one-line outcome report; it has no controls, and clicks on it do nothing. */
export function Toast() {
  const { copyToast, toastMessage } = ToastContext.use();
  if (!copyToast) return null;
  return (
    <div role="status" data-testid="toast" className={CLASS_NAME}>
      {toastMessage}
    </div>
  );
}

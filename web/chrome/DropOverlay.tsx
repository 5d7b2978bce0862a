import { dropTint } from '../ui/colours';

/**
 * Shown while a drag is over the page. It takes no pointer events, so the drag keeps reaching the
 * page root, which owns the drop.
 */
export function DropOverlay() {
  return (
    <div
      data-testid="drop-overlay"
      className={`fixed inset-0 pointer-events-none flex items-center justify-center border-4 border-dashed border-blue-500 ${dropTint}`}
      style={{ zIndex: 10001 }}
    >
      <span className="text-3xl font-bold text-blue-500">释放以打开 Markdown 文件</span>
    </div>
  );
}

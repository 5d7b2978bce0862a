/**
 * Shown while a drag is over the page. It takes no pointer events, so the drag keeps reaching the
 * page root, which owns the drop.
 */
export function DropOverlay({ darkMode }: { darkMode: boolean }) {
  const tint = darkMode ? 'rgba(30, 58, 138, 0.4)' : 'rgba(59, 130, 246, 0.2)';
  return (
    <div
      data-testid="drop-overlay"
      className="fixed inset-0 pointer-events-none flex items-center justify-center border-4 border-dashed border-blue-500"
      style={{ zIndex: 10001, background: tint }}
    >
      <span className="text-3xl font-bold text-blue-500">释放以打开 Markdown 文件</span>
    </div>
  );
}

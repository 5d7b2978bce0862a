// The page-wide save key: Ctrl or Cmd with "s", from anywhere in the page. Shift turns the key
// value into "S", which does not save.

export function isSaveKey(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && event.key === 's';
}

export function installSaveKey(target: Document, save: () => void): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (!isSaveKey(event)) return;
    event.preventDefault();
    save();
  };
  target.addEventListener('keydown', onKeyDown);
  return () => target.removeEventListener('keydown', onKeyDown);
}

import { useState } from 'react';

// First cut of the editing area so the page can mount it; it grows into the layered editor.
export function EditorPane() {
  const [text, setText] = useState('');
  return (
    <div className="flex-1 min-h-0 flex flex-col" data-testid="editor-pane">
      <textarea
        data-testid="editor-textarea"
        className="flex-1 w-full resize-none outline-none p-2"
        value={text}
        spellCheck={false}
        placeholder="开始编写..."
        onChange={(e) => setText(e.target.value)}
      />
    </div>
  );
}

export default EditorPane;

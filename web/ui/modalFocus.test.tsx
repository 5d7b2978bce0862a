import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { registerEditorFocus } from './editorFocus';
import { ModalFrame } from './ModalFrame';

function Dialog({ id, children }: { id: string; children?: React.ReactNode }) {
  return (
    <ModalFrame zIndex={9999} maxWidth={400} onDismiss={() => undefined} testId={id}>
      {children}
    </ModalFrame>
  );
}

// The page behind the dialogs: an editor with a caret in its text, and a toolbar button.
function Page({ dialogs }: { dialogs: React.ReactNode }) {
  return (
    <>
      <textarea data-testid="editor" defaultValue="hello world" />
      <button type="button">toolbar</button>
      {dialogs}
    </>
  );
}

const editor = () => screen.getByTestId('editor') as HTMLTextAreaElement;
const settle = () => act(() => Promise.resolve());

let unregister: () => void = () => undefined;
afterEach(() => unregister());

function renderPage(dialogs: React.ReactNode) {
  const view = render(<Page dialogs={null} />);
  unregister = registerEditorFocus(() => editor().focus());
  editor().focus();
  editor().setSelectionRange(5, 5);
  view.rerender(<Page dialogs={dialogs} />);
  return view;
}

describe('a dialog holds the focus', () => {
  it('opens with its first control focused, keeps it there and hands it back to the caret', async () => {
    const view = renderPage(
      <Dialog id="help">
        <p>text</p>
        <button type="button">close</button>
        <input aria-label="field" />
      </Dialog>,
    );
    expect(document.activeElement).toBe(screen.getByText('close'));

    // A command that focuses a field of the page, or a stray click behind the dialog.
    act(() => editor().focus());
    expect(document.activeElement).toBe(screen.getByText('close'));

    // Tab past the last control and Shift+Tab before the first stay inside.
    const field = screen.getByLabelText('field');
    field.focus();
    fireEvent.keyDown(field, { key: 'Tab' });
    expect(document.activeElement).toBe(screen.getByText('close'));
    fireEvent.keyDown(screen.getByText('close'), { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(field);

    view.rerender(<Page dialogs={null} />);
    await settle();
    expect(document.activeElement).toBe(editor());
    expect(editor().selectionStart).toBe(5);
  });

  it('focuses a panel without controls itself', () => {
    renderPage(
      <Dialog id="plain">
        <p>only text</p>
      </Dialog>,
    );
    expect(document.activeElement).toBe(screen.getByTestId('plain'));
  });

  it('stacks: the top dialog holds the focus, closing it returns to the one beneath', async () => {
    const beneath = <button type="button">more help</button>;
    const view = renderPage(<Dialog id="welcome">{beneath}</Dialog>);
    expect(document.activeElement).toBe(screen.getByText('more help'));
    view.rerender(
      <Page
        dialogs={
          <>
            <Dialog id="welcome">{beneath}</Dialog>
            <Dialog id="help">
              <button type="button">close help</button>
            </Dialog>
          </>
        }
      />,
    );
    expect(document.activeElement).toBe(screen.getByText('close help'));
    act(() => screen.getByText('more help').focus());
    expect(document.activeElement).toBe(screen.getByText('close help'));

    view.rerender(<Page dialogs={<Dialog id="welcome">{beneath}</Dialog>} />);
    await settle();
    expect(document.activeElement).toBe(screen.getByText('more help'));
    view.rerender(<Page dialogs={null} />);
    await settle();
    expect(document.activeElement).toBe(editor());
  });

  it('sends the keys to the editor after closing when a toolbar button had opened it', async () => {
    const view = render(<Page dialogs={null} />);
    unregister = registerEditorFocus(() => editor().focus());
    screen.getByText('toolbar').focus();
    view.rerender(
      <Page
        dialogs={
          <Dialog id="about">
            <button type="button">ok</button>
          </Dialog>
        }
      />,
    );
    view.rerender(<Page dialogs={null} />);
    await settle();
    expect(document.activeElement).toBe(editor());
  });
});

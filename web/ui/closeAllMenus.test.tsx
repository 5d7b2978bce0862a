import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { useCloseAllMenus } from './closeAllMenus';

// Two tracked popups, a panel that carries data-menu without being tracked (like the folder
// tree) and some plain page content.
function Page({ startOpen }: { startOpen: [boolean, boolean] }) {
  const [recent, setRecent] = useState(startOpen[0]);
  const [theme, setTheme] = useState(startOpen[1]);
  useCloseAllMenus([
    { open: recent, close: () => setRecent(false) },
    { open: theme, close: () => setTheme(false) },
  ]);
  return (
    <div>
      <p>editor text</p>
      <div data-menu>
        <button type="button">file tree entry</button>
      </div>
      {recent && (
        <div data-menu>
          <span>recent menu</span>
        </div>
      )}
      {theme && <div data-menu>theme menu</div>}
      <button type="button" onClick={() => setTheme(true)}>
        open theme
      </button>
    </div>
  );
}

describe('closeAllMenus', () => {
  it('a press outside every menu closes all open popups', () => {
    render(<Page startOpen={[true, true]} />);
    fireEvent.mouseDown(screen.getByText('editor text'), { button: 2 });
    expect(screen.queryByText('recent menu')).toBeNull();
    expect(screen.queryByText('theme menu')).toBeNull();
  });

  it.each([
    ['inside one popup', 'recent menu'],
    ['inside an untracked data-menu panel', 'file tree entry'],
  ])('a press %s closes none of them', (_, target) => {
    render(<Page startOpen={[true, true]} />);
    fireEvent.mouseDown(screen.getByText(target));
    expect(screen.getByText('recent menu')).toBeTruthy();
    expect(screen.getByText('theme menu')).toBeTruthy();
  });

  it('listens again once a popup opens after all were closed', () => {
    render(<Page startOpen={[false, false]} />);
    fireEvent.click(screen.getByText('open theme'));
    fireEvent.mouseDown(screen.getByText('editor text'));
    expect(screen.queryByText('theme menu')).toBeNull();
  });
});

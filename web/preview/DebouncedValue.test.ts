import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useDebouncedValue } from './DebouncedValue';

interface Args {
  value: string;
  delay: number;
  resetKey: number;
  maxWait: number;
}

function mount(initial: Args) {
  return renderHook((args: Args) => useDebouncedValue(args.value, args.delay, args.resetKey, args.maxWait), {
    initialProps: initial,
  });
}

function advance(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const small = { delay: 180, resetKey: 1, maxWait: 1200 };
const large = { delay: 400, resetKey: 1, maxWait: 0 };

describe('useDebouncedValue', () => {
  it('passes the first value at once', () => {
    expect(mount({ value: 'a', ...small }).result.current).toBe('a');
  });

  it('passes a value after the delay of quiet, not before', () => {
    const hook = mount({ value: 'a', ...small });
    hook.rerender({ value: 'ab', ...small });
    advance(179);
    expect(hook.result.current).toBe('a');
    advance(1);
    expect(hook.result.current).toBe('ab');
  });

  it('passes a change at once after a pause longer than the maximum wait', () => {
    const hook = mount({ value: 'a', ...small });
    advance(1200 + 180 + 1); // the mount's own timer fired at 180 and counts as an output
    hook.rerender({ value: 'ab', ...small });
    expect(hook.result.current).toBe('ab');
  });

  it.each([
    // [keystroke interval, keystrokes, outputs expected while typing]
    ['small document', small, 100, 30, 2],
    ['large document', large, 100, 30, 0],
  ])(
    'under steady typing in a %s forces a pass every maximum wait',
    (_name, timing, interval, count, forced) => {
      const hook = mount({ value: '', ...timing });
      const seen = new Set<string>();
      let text = '';
      for (let i = 0; i < count; i++) {
        advance(interval);
        text += 'x';
        hook.rerender({ value: text, ...timing });
        seen.add(hook.result.current);
      }
      seen.delete('');
      expect(seen.size).toBe(forced);
      advance(timing.delay);
      expect(hook.result.current).toBe(text);
    },
  );

  it('passes the value of a new reset key in the same render', () => {
    const hook = mount({ value: 'tab one', ...small });
    hook.rerender({ value: 'tab one edited', ...small });
    hook.rerender({ value: 'tab two', ...small, resetKey: 2 });
    expect(hook.result.current).toBe('tab two');
    advance(1000);
    expect(hook.result.current).toBe('tab two');
  });

  it('drops the pending value when unmounted', () => {
    const hook = mount({ value: 'a', ...small });
    hook.rerender({ value: 'ab', ...small });
    hook.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

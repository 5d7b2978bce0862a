import { afterEach, describe, expect, it, vi } from 'vitest';
import { readStoredList, SafeStorageWrite } from './storage';

const quota = () => new DOMException('full', 'QuotaExceededError');

afterEach(() => vi.restoreAllMocks());

/** Lets the real storage take the writes whose turn is `true` and refuses the others with `error`. */
function setItemOutcomes(error: () => unknown, ...succeeds: boolean[]) {
  const real = Storage.prototype.setItem;
  let call = 0;
  return vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
    if (!succeeds[call++]) throw error();
    real.call(this, key, value);
  });
}

it('stores the value as JSON and says it did', () => {
  expect(SafeStorageWrite('quillmere-recent-files', [{ name: 'a.md' }])).toBe(true);
  expect(localStorage.getItem('quillmere-recent-files')).toBe('[{"name":"a.md"}]');
});

it('makes room from old version lists, never from the key itself, then writes once more', () => {
  localStorage.setItem('quillmere-autosave-latest', '"old draft"');
  localStorage.setItem('quillmere-versions-17', '["a"]');
  localStorage.setItem('quillmere-recent-files', '[]');
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  setItemOutcomes(quota, false, true);
  expect(SafeStorageWrite('quillmere-autosave-latest', 'new draft')).toBe(true);
  expect(localStorage.getItem('quillmere-autosave-latest')).toBe('"new draft"');
  expect(localStorage.getItem('quillmere-versions-17')).toBeNull();
  expect(localStorage.getItem('quillmere-recent-files')).toBe('[]');
  expect(warn).not.toHaveBeenCalled();
});

it('keeps the old value and answers false when the second write fails too', () => {
  localStorage.setItem('quillmere-autosave-latest', '"old draft"');
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  const setItem = setItemOutcomes(quota, false, false);
  let written: boolean | undefined;
  expect(() => (written = SafeStorageWrite('quillmere-autosave-latest', 'new draft'))).not.toThrow();
  expect(written).toBe(false);
  expect(setItem).toHaveBeenCalledTimes(2);
  expect(warn).toHaveBeenCalledWith('localStorage 配额已满，已跳过保存:', 'quillmere-autosave-latest');
  expect(localStorage.getItem('quillmere-autosave-latest')).toBe('"old draft"');
});

it.each([
  [
    'a refused write',
    () => SafeStorageWrite('k', 1),
    () => setItemOutcomes(() => new DOMException('no', 'SecurityError')),
  ],
  ['a value without JSON form', () => SafeStorageWrite('k', { n: BigInt(1) }), () => undefined],
])('warns about %s without retrying and keeps the old value', (_, write, arrange) => {
  localStorage.setItem('k', '"old"');
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  arrange();
  expect(write()).toBe(false);
  expect(warn).toHaveBeenCalledWith('localStorage 写入失败:', 'k', expect.anything());
  expect(localStorage.getItem('k')).toBe('"old"');
});

describe('a stored list', () => {
  const toName = (value: unknown) =>
    typeof value === 'object' && value !== null && typeof (value as { name?: unknown }).name === 'string'
      ? (value as { name: string }).name
      : undefined;

  it.each<[string, string | null, string[]]>([
    ['no key', null, []],
    ['null', 'null', []],
    ['an object', '{}', []],
    ['a number', '42', []],
    ['broken JSON', '[{"name":', []],
    ['a list with damaged items', '[{"name":"a"}, null, 7, {"name":3}, {"name":"b"}]', ['a', 'b']],
  ])('%s reads as %j', (_, stored, names) => {
    if (stored !== null) localStorage.setItem('quillmere-list', stored);
    expect(readStoredList('quillmere-list', toName)).toEqual(names);
  });

  it('reads as empty when storage refuses access', () => {
    localStorage.setItem('quillmere-list', '[{"name":"a"}]');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(readStoredList('quillmere-list', toName)).toEqual([]);
  });
});

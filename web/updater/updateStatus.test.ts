import { describe, expect, it } from 'vitest';
import {
  shortError,
  updatePercent,
  updateStatusText,
  updaterErrorText,
  type UpdateInfo,
  type UpdaterState,
} from './updateStatus';

describe('updatePercent', () => {
  it.each([
    [0, 0, 0],
    [5000, 0, 0], // size not announced: the bar stays empty
    [1, 200, 1], // half a per cent rounds up
    [524288, 1048576, 50],
    [2000, 1000, 100], // more than announced still shows 100
  ])('%i of %i is %i per cent', (downloaded, total, percent) => {
    expect(updatePercent({ downloaded, total })).toBe(percent);
  });
});

describe('updateStatusText', () => {
  const found: UpdateInfo = { version: '1.0.8', body: 'notes' };
  it.each<[UpdaterState, UpdateInfo | null, string, number, number, string]>([
    ['idle', null, '1.0.7', 0, 0, '更新包会先校验签名再安装；也可手动下载安装包'],
    ['checking', null, '1.0.7', 0, 0, '正在检查更新…'],
    ['available', found, '1.0.7', 0, 0, '发现新版本 v1.0.8（当前 v1.0.7）'],
    ['available', null, '', 0, 0, '发现新版本 v（当前 v—）'],
    ['latest', null, '1.0.7', 0, 0, '已是最新版本（v1.0.7）'],
    ['downloading', found, '1.0.7', 0, 0, '正在下载更新包… 0%'],
    ['downloading', found, '1.0.7', 524288, 1048576, '正在下载更新包… 50%（共 1024 KB）'],
    ['downloading', found, '1.0.7', 1536, 1536, '正在下载更新包… 100%（共 2 KB）'], // 1.5 KB rounds up
    ['installing', found, '1.0.7', 1, 1, '正在安装，完成后应用会自动重启'],
    ['unsupported', null, '1.0.7', 0, 0, '自动更新仅在桌面版可用'],
    [
      'error',
      { error: 'The signature verification failed' },
      '1.0.7',
      0,
      0,
      '检查更新失败：The signature verification failed',
    ],
    ['error', null, '1.0.7', 0, 0, '检查更新失败：未知错误'],
  ])('%s %j (current %j, %i of %i): %s', (state, info, current, downloaded, total, text) => {
    expect(updateStatusText(state, info, current, { downloaded, total })).toBe(text);
  });
});

describe('updaterErrorText', () => {
  it.each<[unknown, string]>([
    [
      new Error('Download request failed with status: 404 Not Found'),
      'Download request failed with status: 404 Not Found',
    ],
    [{ message: 'from a plain object' }, 'from a plain object'],
    ['a bare text', 'a bare text'],
    [new Error(''), 'Error'], // no message: the error itself as text
    ['', '未知错误'],
    [undefined, '未知错误'],
    [null, '未知错误'],
  ])('%j reads %j', (error, text) => {
    expect(updaterErrorText(error)).toBe(text);
  });

  it('cuts toasts to 60 characters', () => {
    const long = 'x'.repeat(59) + '签名校验';
    expect(shortError(long)).toBe('x'.repeat(59) + '签');
  });
});

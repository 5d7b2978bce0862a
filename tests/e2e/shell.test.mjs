import { test } from 'node:test';
import assert from 'node:assert/strict';
import { appTest } from './app.mjs';

test(
  'the window shows the embedded page under its policy',
  appTest({}, async (app) => {
    assert.equal(await app.driver.getTitle(), 'Quillmere');
    await app.waitFor(() => app.exists('#root > *'), 'React to render into the root');
    const { lang, origin } = await app.script(
      'return { lang: document.documentElement.lang, origin: location.origin };',
    );
    assert.equal(lang, 'zh-CN');
    assert.equal(origin, 'quillmere://localhost');
    await app.screenshot('embedded-page');
  }),
);

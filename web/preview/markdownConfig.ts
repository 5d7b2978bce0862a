import { Marked } from 'marked';
import { limitBlockNesting } from './nestingLimit';
import { renderCodeBlock } from './renderCodeBlock';
import { setextShortcut } from './setextShortcut';

// GitHub-flavoured Markdown with hard line breaks; only the code-block renderer is ours (the
// setext shortcut changes speed, not results). No DOM here: the conversion worker uses it too.
export const markdown = new Marked();
markdown.setOptions({ gfm: true, breaks: true });
markdown.use({ renderer: { code: renderCodeBlock } }, setextShortcut);
limitBlockNesting(markdown);

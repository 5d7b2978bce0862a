// Every colour of the page's controls, light and dark, as Tailwind classes. The dark half of each
// entry applies while the window's column carries the `dark` class (App sets it from the theme),
// so no component reads the theme to choose a colour and a theme switch repaints through CSS
// alone. ESLint keeps `dark:` classes out of every other file.
//
// The rendered document's dark variants are style rules of their own (preview/previewContent.css),
// keyed on the same class.

/** The window's own background and text; also the editor's and the preview's background. */
export const page = 'bg-white text-gray-900 dark:bg-gray-900 dark:text-gray-100';
export const pageBackground = 'bg-white dark:bg-gray-900';

/** The bands around the editing area: toolbar, tab bar, sidebar and status bar. */
export const band = 'bg-gray-50 text-gray-700 dark:bg-gray-800 dark:text-gray-200';
export const divider = 'border-gray-200 dark:border-gray-700';
export const muted = 'text-gray-500 dark:text-gray-400';
/** A quieter body text of dialogs, between the page's text and `muted`. */
export const softText = 'text-gray-600 dark:text-gray-300';
export const separator = 'bg-gray-300 dark:bg-gray-600';

/** Hover on the bands, the find bar and the menus that open from the bands. */
export const bandHover = 'hover:bg-gray-200 dark:hover:bg-gray-700';
/** Hover on rows of dialogs, popovers and the lists in panels. */
export const rowHover = 'hover:bg-gray-100 dark:hover:bg-gray-700';

/** Menus and popovers that list rows. */
export const menu =
  'bg-white border-gray-200 text-gray-800 dark:bg-gray-800 dark:border-gray-700 dark:text-gray-100';
/** Dialog panels and the popovers that hold more than rows (theme, emoji). */
export const panel =
  'bg-white border-gray-200 text-gray-900 dark:bg-gray-800 dark:border-gray-700 dark:text-gray-100';

/** Backdrops behind dialogs: questions shade least, the welcome dialog most. */
export const backdrop = {
  question: 'bg-black/40 dark:bg-black/50',
  dialog: 'bg-black/50 dark:bg-black/60',
  welcome: 'bg-black/60 dark:bg-black/70',
} as const;
export type BackdropShade = (typeof backdrop)[keyof typeof backdrop];

/** Text fields: the border alone (an invalid field swaps it for red), and whole fields. */
export const fieldBorder = 'border-gray-300 dark:border-gray-600';
export const dialogField = 'bg-white text-gray-900 dark:bg-gray-700 dark:text-gray-100';
export const dialogSelect =
  'bg-white border-gray-300 text-gray-900 dark:bg-gray-700 dark:border-gray-600 dark:text-gray-100';
/** Fields sunk into a panel: the find bar's, the emoji search and the snippet names. */
export const insetField =
  'bg-white border-gray-300 text-gray-900 dark:bg-gray-900 dark:border-gray-600 dark:text-gray-100';
export const insetFieldPlain = 'bg-white border-gray-300 dark:bg-gray-900 dark:border-gray-600';

/** Small boxes: key caps, type badges and inline code samples. */
export const keyCap = 'bg-gray-100 border-gray-300 dark:bg-gray-700 dark:border-gray-600';
export const badge = 'bg-gray-100 text-gray-600 dark:bg-gray-700 dark:text-gray-300';
export const inlineCode = 'bg-gray-200 dark:bg-gray-700';

export const editor = {
  header: 'bg-gray-50 border-gray-200 text-gray-900 dark:bg-gray-800 dark:border-gray-700 dark:text-gray-100',
  /** The text area's own characters, shown only while a line is drawn without highlighting. */
  plainText: 'text-gray-900 dark:text-gray-100',
  caret: 'caret-gray-700 dark:caret-gray-200',
  lineNumber: 'text-gray-400 dark:text-gray-600',
  pictureBox: 'bg-gray-100 text-gray-700 dark:bg-gray-700 dark:text-gray-200',
  splitHandle: 'bg-gray-300 dark:bg-gray-700',
  findBar:
    'bg-gray-100 border-gray-200 text-gray-800 dark:bg-gray-800 dark:border-gray-700 dark:text-gray-100',
} as const;

/** The copy buttons of the editor's, the preview's and the reading view's headers. */
export const copyButton = 'text-gray-600 hover:bg-gray-200 dark:text-gray-300 dark:hover:bg-gray-700';

export const previewHeader = 'bg-gray-50 border-gray-200 dark:bg-gray-800 dark:border-gray-700';

export const tab = {
  active: 'bg-white text-gray-900 dark:bg-gray-950 dark:text-gray-100',
  inactive: `${muted} ${bandHover}`,
} as const;

/** Toolbar buttons whose mode is on. */
export const toolbarTint = {
  green: 'bg-green-100 text-green-700 dark:bg-green-900 dark:text-green-300',
  blue: 'bg-blue-100 text-blue-700 dark:bg-blue-900 dark:text-blue-300',
  grey: 'bg-gray-200 dark:bg-gray-700',
} as const;
export type ToolbarTint = keyof typeof toolbarTint;

export const emojiCategorySelected = 'bg-blue-100 dark:bg-gray-600';

export const syntaxIssue = {
  card: 'bg-orange-50 border-orange-100 dark:bg-gray-900 dark:border-gray-700',
  badge: 'bg-white text-gray-700 dark:bg-gray-700 dark:text-gray-200',
} as const;

export const question = {
  plainButton: 'bg-gray-100 hover:bg-gray-200 dark:bg-gray-700 dark:hover:bg-gray-600',
  cancelText: 'text-gray-800 dark:text-gray-100',
} as const;

export const about = { tile: 'bg-blue-50 dark:bg-gray-700' } as const;

export const help = { card: 'bg-gray-50 dark:bg-gray-900' } as const;

export const welcome = {
  card: 'bg-gray-100 dark:bg-gray-700',
  header: 'from-blue-500 to-purple-600 dark:from-blue-800 dark:to-purple-800',
  footer: 'bg-gray-50 border-gray-200 dark:bg-gray-900 dark:border-gray-700',
  plainButton: 'hover:bg-gray-200 text-gray-700 dark:hover:bg-gray-700 dark:text-gray-200',
} as const;

export const update = {
  notes: 'bg-white dark:bg-gray-700',
  track: 'bg-gray-200 dark:bg-gray-500',
} as const;

export const toast = 'bg-[#1f2937] dark:bg-[#374151]';

export const focusExitButton =
  'bg-white text-gray-800 border-gray-300 dark:bg-gray-800 dark:text-gray-100 dark:border-gray-600';

/** The tint over the window while files are dragged over it. */
export const dropTint = 'bg-blue-500/20 dark:bg-blue-900/40';

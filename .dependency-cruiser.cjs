// The page's layering. Lowest: shell (the host bridge), workspace (tabs, settings, stores),
// commands (the registry and the key listener) and ui (shared widgets); they know no subsystem.
// Above them the subsystems, each importing only the subsystems listed for it here. app/ is the
// one place that knows every subsystem and wires them; nothing else imports it.
const BASE = ['shell', 'workspace', 'commands', 'ui', 'styles'];
const SUBSYSTEMS = {
  preview: [],
  files: [],
  updater: [],
  export: ['preview'],
  editor: ['preview'],
  find: ['editor', 'preview'],
  chrome: ['editor', 'export', 'files', 'preview', 'updater'],
};
const ALL = [...BASE, ...Object.keys(SUBSYSTEMS)];

const subsystemRules = Object.entries(SUBSYSTEMS).map(([name, allowed]) => ({
  name: `${name}-imports`,
  comment: `${name}/ imports the base folders${allowed.length ? ` and ${allowed.join(', ')}` : ''} only`,
  severity: 'error',
  from: { path: `^web/${name}/` },
  to: {
    path: `^web/(${ALL.filter((other) => other !== name && !BASE.includes(other) && !allowed.includes(other)).join('|')})/`,
  },
}));

module.exports = {
  forbidden: [
    {
      name: 'no-cycles',
      comment: 'no import cycle anywhere in the page',
      severity: 'error',
      from: { path: '^web/' },
      to: { circular: true },
    },
    {
      name: 'base-imports-no-subsystem',
      comment: 'shell, workspace, commands and ui import no subsystem',
      severity: 'error',
      from: { path: `^web/(${BASE.join('|')})/` },
      to: { path: `^web/(${Object.keys(SUBSYSTEMS).join('|')}|app)/` },
    },
    {
      name: 'only-the-top-imports-app',
      comment: 'app/ wires the subsystems; no folder below it imports it',
      severity: 'error',
      from: { path: '^web/[^/]+/', pathNot: '^web/app/' },
      to: { path: '^web/app/' },
    },
    ...subsystemRules,
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '^node_modules' },
    tsPreCompilationDeps: true,
    tsConfig: { fileName: 'tsconfig.json' },
    enhancedResolveOptions: { extensions: ['.ts', '.tsx', '.mjs', '.js', '.d.mts'] },
  },
};

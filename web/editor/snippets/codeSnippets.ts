// The stored list of code snippets and the pure operations over it. Ids identify a snippet for
// deletion and editing, so they are kept unique: a new id is never below the current time nor
// equal to an id already in the list, and a stored list that repeats an id gets fresh ones.

/** The commands of a snippet's buttons; they name the snippet by its id. */
export const INSERT_SNIPPET = 'insertCodeSnippet';
export const DELETE_SNIPPET = 'deleteCodeSnippet';

export interface CodeSnippet {
  id: number;
  name: string;
  language: string;
  code: string;
}

export const CODE_SNIPPETS_KEY = 'quillmere-code-snippets';

export const BUILT_IN_SNIPPETS: readonly CodeSnippet[] = [
  {
    id: 1,
    name: 'JavaScript 函数',
    language: 'javascript',
    code: ['function ${1:name}(${2:params}) {', '  ${3:// code}', '  return ${4:result};', '}'].join('\n'),
  },
  {
    id: 2,
    name: 'React 组件',
    language: 'jsx',
    code: [
      "import React from 'react';",
      '',
      'const ${1:ComponentName} = () => {',
      '  return (',
      '    <div>',
      '      ${2:// content}',
      '    </div>',
      '  );',
      '};',
      '',
      'export default ${1:ComponentName};',
    ].join('\n'),
  },
  {
    id: 3,
    name: 'Python 函数',
    language: 'python',
    code: [
      'def ${1:function_name}(${2:params}):',
      '    """${3:docstring}"""',
      '    ${4:# code}',
      '    return ${5:result}',
    ].join('\n'),
  },
];

function toSnippet(value: unknown): CodeSnippet | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const { id, name, language, code } = value as Record<string, unknown>;
  if (typeof id !== 'number' || !Number.isFinite(id)) return undefined;
  if (typeof name !== 'string' || typeof language !== 'string' || typeof code !== 'string') return undefined;
  return { id, name, language, code };
}

/**
 * The list a stored text stands for: nothing stored gives the built-in snippets; a text that is
 * not a JSON array gives an empty list; entries of the wrong shape are dropped, and an entry
 * whose id an earlier one already holds gets a fresh id.
 */
export function parseStoredSnippets(stored: string | null): CodeSnippet[] {
  if (stored === null) return BUILT_IN_SNIPPETS.map((s) => ({ ...s }));
  let parsed: unknown;
  try {
    parsed = JSON.parse(stored);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  const list: CodeSnippet[] = [];
  const seen = new Set<number>();
  for (const entry of parsed) {
    const snippet = toSnippet(entry);
    if (!snippet) continue;
    if (seen.has(snippet.id)) snippet.id = freshId(list, 0);
    seen.add(snippet.id);
    list.push(snippet);
  }
  return list;
}

/** An id no snippet of `list` holds: the time given, or one above the largest id. */
export function freshId(list: readonly CodeSnippet[], now: number): number {
  const largest = list.reduce((max, s) => Math.max(max, s.id), -Infinity);
  return Math.max(Math.floor(now), largest + 1);
}

export function addSnippet(list: readonly CodeSnippet[], now: number): CodeSnippet[] {
  return [
    ...list,
    { id: freshId(list, now), name: '新代码片段', language: 'javascript', code: '// 在此输入代码' },
  ];
}

export function deleteSnippet(list: readonly CodeSnippet[], id: number): CodeSnippet[] {
  return list.filter((s) => s.id !== id);
}

/** Copies the changed fields over the snippet with `id`; its id itself never changes. */
export function updateSnippet(
  list: readonly CodeSnippet[],
  id: number,
  changes: Partial<Omit<CodeSnippet, 'id'>>,
): CodeSnippet[] {
  return list.map((s) => (s.id === id ? { ...s, ...changes, id } : s));
}

/** The fenced block a snippet inserts: every placeholder replaced by its default text. */
export function snippetBlock(snippet: CodeSnippet): string {
  const code = snippet.code.replace(/\$\{\d+:([^}]*)\}/g, '$1');
  return `\n\`\`\`${snippet.language}\n${code}\n\`\`\`\n`;
}

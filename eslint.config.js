// Lint for the page's TypeScript: the React hooks rules (hook order, effect dependencies, no ref
// read or written during render, no state set during render) over the TypeScript parser.
// Formatting is prettier's, so no style rules here. One syntax rule keeps `dark:` colour classes
// in the colour table.
//
// Left off: the rules that only decide whether the React compiler can optimise a component
// (immutability, globals, purity, preserve-manual-memoization). The page is not compiled by it;
// test harnesses, for one, deliberately hand their hook results to the test through a variable.
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['build*/**', 'dist/**', 'node_modules/**', 'package/**'] },
  {
    files: ['web/**/*.{ts,tsx}'],
    languageOptions: { parser: tseslint.parser },
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.flat.recommended.rules,
      'react-hooks/exhaustive-deps': 'error',
      'react-hooks/immutability': 'off',
      'react-hooks/globals': 'off',
      'react-hooks/purity': 'off',
      'react-hooks/preserve-manual-memoization': 'off',
    },
  },
  // The page's colours live in one table: a `dark:` class anywhere else would be a component
  // choosing its own dark colour.
  {
    files: ['web/**/*.{ts,tsx}'],
    ignores: ['web/ui/colours.ts', 'web/**/*.test.{ts,tsx}'],
    rules: {
      'no-restricted-syntax': [
        'error',
        ...['Literal[value=/(^|[\\s`])dark:/]', 'TemplateElement[value.raw=/(^|\\s)dark:/]'].map(
          (selector) => ({ selector, message: 'Dark colours belong in web/ui/colours.ts.' }),
        ),
      ],
    },
  },
);

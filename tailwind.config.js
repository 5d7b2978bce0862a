/** @type {import('tailwindcss').Config} */
export default {
  content: ['./web/**/*.{html,ts,tsx}'],
  // `dark:` classes apply under the `dark` class that App sets on the window's column, and to the
  // column itself. The selector strategy adds no specificity, so a state class such as
  // `focus:border-blue-500` still wins over a dark colour as it does over the light one.
  darkMode: 'selector',
  theme: {
    extend: {
      // Generic families only: WebKit asks fontconfig for every family named in a stack, once per
      // size and weight on the screen, and each family that is not installed costs about 2 ms on
      // the first layout. The long cross-platform stacks name fonts a Linux desktop rarely has.
      fontFamily: { sans: ['sans-serif', 'Noto Color Emoji'], mono: ['monospace'] },
    },
  },
  plugins: [],
};

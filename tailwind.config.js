/** @type {import('tailwindcss').Config} */
export default {
  content: ['./web/**/*.{html,ts,tsx}'],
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

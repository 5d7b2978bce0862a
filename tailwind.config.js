/** @type {import('tailwindcss').Config} */
export default {
  content: ['./web/**/*.{html,ts,tsx}'],
  theme: { extend: {} },
  plugins: [],
};

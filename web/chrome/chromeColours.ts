// Colour classes shared by the window's chrome, light and dark.

export interface ChromeColours {
  band: string;
  border: string;
  hover: string;
  muted: string;
  menu: string;
  separator: string;
}

const LIGHT: ChromeColours = {
  band: 'bg-gray-50 text-gray-700',
  border: 'border-gray-200',
  hover: 'hover:bg-gray-200',
  muted: 'text-gray-500',
  menu: 'bg-white border-gray-200 text-gray-800',
  separator: 'bg-gray-300',
};

const DARK: ChromeColours = {
  band: 'bg-gray-800 text-gray-200',
  border: 'border-gray-700',
  hover: 'hover:bg-gray-700',
  muted: 'text-gray-400',
  menu: 'bg-gray-800 border-gray-700 text-gray-100',
  separator: 'bg-gray-600',
};

export function chromeColours(darkMode: boolean): ChromeColours {
  return darkMode ? DARK : LIGHT;
}

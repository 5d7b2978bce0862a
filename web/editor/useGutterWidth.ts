// The gutter's width follows the width of the editor font's digits, so the numbers of a long
// note never reach into the text whatever the font and its size.

import { useEffect, useState } from 'react';
import { gutterWidthFor } from './visibleWindow';

const measured = new Map<string, number>();

/** A digit is about this fraction of the font size wide where nothing can be measured. */
const DIGIT_WIDTH_ESTIMATE = 0.62;

function measureDigit(fontFamily: string, fontSize: number): number {
  const key = `${fontSize}px ${fontFamily}`;
  const known = measured.get(key);
  if (known !== undefined) return known;
  // A span outside the flow, measured once per font: one small layout, not one per render.
  const probe = document.createElement('span');
  probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;left:-9999px;top:0';
  probe.style.fontFamily = fontFamily;
  probe.style.fontSize = `${fontSize}px`;
  probe.textContent = '0000000000';
  document.body.appendChild(probe);
  const width = probe.getBoundingClientRect().width / 10;
  probe.remove();
  const digit = width > 0 ? width : fontSize * DIGIT_WIDTH_ESTIMATE;
  measured.set(key, digit);
  return digit;
}

/** The gutter's width in pixels for `lineCount` lines in the given font. */
export function useGutterWidth(fontFamily: string, fontSize: number, lineCount: number): number {
  // A font that finishes loading after the first measurement has other digits: measure again.
  const [, setFontsLoaded] = useState(0);
  useEffect(() => {
    const fonts = document.fonts as FontFaceSet | undefined;
    if (!fonts) return;
    const remeasure = () => {
      measured.clear();
      setFontsLoaded((n) => n + 1);
    };
    fonts.addEventListener('loadingdone', remeasure);
    return () => fonts.removeEventListener('loadingdone', remeasure);
  }, []);
  return gutterWidthFor(lineCount, measureDigit(fontFamily, fontSize));
}

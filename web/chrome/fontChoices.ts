/** The editor fonts the settings dialog offers: the CSS family value stored, and its label. */
export const EDITOR_FONTS = [
  ['Consolas, Monaco, monospace', 'Consolas (等宽)'],
  ["'Courier New', Courier, monospace", 'Courier New'],
  ["'Microsoft YaHei', sans-serif", '微软雅黑'],
  ['SimSun, serif', '宋体'],
  ["'PingFang SC', 'Hiragino Sans GB', sans-serif", '苹方'],
  ["'Times New Roman', serif", 'Times New Roman'],
  ['Arial, sans-serif', 'Arial'],
  ['Georgia, serif', 'Georgia'],
  ["'Fira Code', monospace", 'Fira Code'],
] as const;

export const EDITOR_FONT_SIZE_RANGE = { min: 10, max: 28 } as const;

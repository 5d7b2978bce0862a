// The text the first tab holds on a first start, below the welcome dialog. The code sample's
// "${name}" is part of the document, so the text is assembled from plain strings, never a template.

const TEMPLATE_SAMPLE = '  console.log(`Hello, ' + '${name}' + '!`);';

export const WELCOME_DOCUMENT = [
  '# 欢迎使用 Quillmere',
  '',
  '',
  '这是一个功能强大的 Quillmere，支持实时预览。',
  '',
  '## 功能特点',
  '',
  '- **实时预览**：编辑时即时显示渲染效果',
  '- **代码高亮**：支持多种编程语言语法高亮',
  '- **主题切换**：支持明暗主题',
  '- **表情支持**：轻松插入表情符号',
  '- **多标签页**：同时打开多个文件',
  '- **拖拽打开**：直接拖拽 .md 文件到窗口打开',
  '',
  '## 代码示例',
  '',
  '```javascript',
  'function greet(name) {',
  TEMPLATE_SAMPLE,
  '}',
  '',
  "greet('World');",
  '```',
  '',
  '## 引用',
  '',
  '> Markdown 是一种轻量级标记语言，它允许人们使用易读易写的纯文本格式编写文档。',
  '',
  '---',
  '',
  '*开始编辑你的 Markdown 文档吧！* 😊',
  '',
].join('\n');

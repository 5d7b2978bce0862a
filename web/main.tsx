import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { exposeCommandsToAutomation } from './commands/automation';
import { App } from './app/App';
import { ErrorBoundary } from './app/ErrorBoundary';
import { confirmCloseRequests } from './app/errorPageClose';
import { installGlobalErrorLogging } from './app/globalErrorLogging';
import './styles/index.css';

installGlobalErrorLogging();
exposeCommandsToAutomation();

const root = document.getElementById('root');
if (!root) throw new Error('page has no #root element');

// Resolves once every style sheet the document links to has loaded (or failed to): laid out
// without its styles, the editor would measure a column of no height and draw none of its lines.
function linkedStylesLoaded(): Promise<unknown> {
  const links = [...document.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')];
  const pending = links.filter((link) => link.sheet === null);
  return Promise.all(
    pending.map(
      (link) =>
        new Promise((settle) => {
          link.addEventListener('load', settle, { once: true });
          link.addEventListener('error', settle, { once: true });
        }),
    ),
  );
}

// The first render runs synchronously, so its effects run in the same task: the documents handed
// to this load open into their tabs before the browser first paints, and the first frame already
// shows the note rather than an empty editor followed by the note a frame (and a scheduler task)
// later.
const reactRoot = createRoot(root);
void linkedStylesLoaded().then(() =>
  flushSync(() =>
    reactRoot.render(
      <StrictMode>
        <ErrorBoundary whileShown={confirmCloseRequests}>
          <App />
        </ErrorBoundary>
      </StrictMode>,
    ),
  ),
);

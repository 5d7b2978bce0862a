import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { exposeCommandsToAutomation } from './commands/automation';
import { App } from './app/App';
import { ErrorBoundary } from './app/ErrorBoundary';
import { confirmCloseRequests } from './app/errorPageClose';
import { installGlobalErrorLogging } from './app/globalErrorLogging';
import { linkedStylesLoaded } from './app/linkedStyles';
import './styles/index.css';

installGlobalErrorLogging();
exposeCommandsToAutomation();

const root = document.getElementById('root');
if (!root) throw new Error('page has no #root element');

// The first render waits for the page's styles (see app/linkedStyles.ts), then runs
// synchronously, so its effects run in the same task: the documents handed to this load open
// into their tabs before the browser first paints, and the first frame already shows the note
// rather than an empty editor followed by the note a frame (and a scheduler task) later.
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

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { exposeCommandsToAutomation } from './commands/automation';
import { App } from './workspace/App';
import { ErrorBoundary } from './workspace/ErrorBoundary';
import { confirmCloseRequests } from './workspace/errorPageClose';
import { installGlobalErrorLogging } from './workspace/globalErrorLogging';
import './styles/index.css';

installGlobalErrorLogging();
exposeCommandsToAutomation();

const root = document.getElementById('root');
if (!root) throw new Error('page has no #root element');

createRoot(root).render(
  <StrictMode>
    <ErrorBoundary whileShown={confirmCloseRequests}>
      <App />
    </ErrorBoundary>
  </StrictMode>,
);

import { StrictMode } from 'react';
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

createRoot(root).render(
  <StrictMode>
    <ErrorBoundary whileShown={confirmCloseRequests}>
      <App />
    </ErrorBoundary>
  </StrictMode>,
);

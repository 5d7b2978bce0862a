import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles/index.css';

function Placeholder() {
  return <div data-testid="app-root">Quillmere</div>;
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Placeholder />
  </StrictMode>,
);

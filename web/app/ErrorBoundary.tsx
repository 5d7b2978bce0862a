import { Component, useEffect, type CSSProperties, type ErrorInfo, type ReactNode } from 'react';

// The error page is always light and depends on nothing of the page's state, which may be what
// failed; its look is therefore fixed here rather than taken from the theme.
const pageStyle: CSSProperties = {
  position: 'fixed',
  inset: 0,
  display: 'flex',
  flexDirection: 'column',
  alignItems: 'center',
  justifyContent: 'center',
  gap: 16,
  padding: 24,
  background: '#f8fafc',
  color: '#334155',
  textAlign: 'center',
  fontFamily: 'system-ui, -apple-system, "Segoe UI", sans-serif',
};
const signStyle: CSSProperties = { fontSize: 40 };
const headingStyle: CSSProperties = { fontSize: 20, fontWeight: 600, margin: 0 };
const textStyle: CSSProperties = { maxWidth: 420, lineHeight: 1.6, color: '#64748b' };
const detailStyle: CSSProperties = {
  maxWidth: 520,
  maxHeight: 160,
  overflow: 'auto',
  padding: 12,
  borderRadius: 8,
  background: '#f1f5f9',
  fontSize: 12,
  textAlign: 'left',
  whiteSpace: 'pre-wrap',
  wordBreak: 'break-all',
};
const buttonStyle: CSSProperties = {
  padding: '8px 20px',
  borderRadius: 8,
  border: 'none',
  background: '#3b82f6',
  color: '#ffffff',
  fontSize: 14,
  cursor: 'pointer',
};

/** The most useful text of a failure value: its stack, else its message, else the value itself. */
export function describeFailure(error: unknown): string {
  if (error instanceof Error || (typeof error === 'object' && error !== null)) {
    const { stack, message } = error as { stack?: unknown; message?: unknown };
    if (typeof stack === 'string' && stack !== '') return stack;
    if (typeof message === 'string' && message !== '') return message;
  }
  return String(error);
}

type Teardown = () => void;

interface PageProps {
  /** Reloads the page; replaceable so the button can be checked without navigating. */
  reload?: () => void;
  /**
   * Runs while the error page is shown, in place of the page's own wiring that went away with
   * it (the window's close request); returns its teardown.
   */
  whileShown?: () => Teardown | void;
}

interface Props extends PageProps {
  children: ReactNode;
}

function defaultReload(): void {
  window.location.reload();
}

function ErrorPage({ error, reload = defaultReload, whileShown }: PageProps & { error: unknown }) {
  useEffect(() => whileShown?.(), [whileShown]);
  const detail = error == null ? null : describeFailure(error);
  return (
    <div role="alert" data-testid="error-page" style={pageStyle}>
      <div style={signStyle}>⚠️</div>
      <h1 style={headingStyle}>应用遇到问题</h1>
      <p style={textStyle}>界面渲染时发生意外错误。你的数据通常已自动保存，可尝试重新加载继续工作。</p>
      {detail !== null && (
        <pre data-testid="error-detail" style={detailStyle}>
          {detail}
        </pre>
      )}
      <button type="button" style={buttonStyle} onClick={reload}>
        重新加载
      </button>
    </div>
  );
}

interface State {
  hasError: boolean;
  error: unknown;
}

/** Last resort for rendering failures: replaces the whole page until the user reloads. */
export class ErrorBoundary extends Component<Props, State> {
  state: State = { hasError: false, error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { hasError: true, error };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('应用渲染异常:', error, info.componentStack);
  }

  render(): ReactNode {
    if (!this.state.hasError) return this.props.children;
    return (
      <ErrorPage error={this.state.error} reload={this.props.reload} whileShown={this.props.whileShown} />
    );
  }
}

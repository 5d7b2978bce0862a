import { X } from 'lucide-react';
import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { holdModalFocus, keepTabInside } from './modalFocus';

/** The title row most dialogs open with: an icon, the title and a close button that dismisses. */
export interface ModalHeader {
  icon: ReactNode;
  title: ReactNode;
}

export interface ModalFrameProps {
  darkMode: boolean;
  /** Backdrop opacity in percent, light and dark. */
  shade: { light: number; dark: number };
  zIndex: number;
  /** Panel width limit in pixels. */
  maxWidth: number;
  /** Called by a click on the backdrop. */
  onDismiss(): void;
  testId: string;
  header?: ModalHeader;
  panelClassName?: string;
  backdropClassName?: string;
  children: ReactNode;
}

function backdropStyle(props: ModalFrameProps) {
  const opacity = (props.darkMode ? props.shade.dark : props.shade.light) / 100;
  return { zIndex: props.zIndex, background: `rgba(0, 0, 0, ${opacity})` };
}

function HeaderRow({
  header,
  darkMode,
  onClose,
}: {
  header: ModalHeader;
  darkMode: boolean;
  onClose(): void;
}) {
  const border = darkMode ? 'border-gray-700' : 'border-gray-200';
  const hover = darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-100';
  return (
    <div className={`flex items-center gap-2 px-5 py-4 border-b ${border}`}>
      {header.icon}
      <h2 className="text-lg font-semibold flex-1">{header.title}</h2>
      <button type="button" aria-label="关闭" className={`p-1 rounded ${hover}`} onClick={onClose}>
        <X size={18} />
      </button>
    </div>
  );
}

function panelClass(props: ModalFrameProps) {
  const colours = props.darkMode
    ? 'bg-gray-800 border-gray-700 text-gray-100'
    : 'bg-white border-gray-200 text-gray-900';
  return `w-full rounded-xl shadow-2xl border focus:outline-none ${colours} ${props.panelClassName ?? ''}`;
}

/**
 * The frame every dialog shares: a backdrop over the whole window that dismisses on a click, and
 * a centred panel whose clicks travel no further, so they neither dismiss nor reach the page. The
 * panel holds the focus while it is open, so keys reach the dialog and never the page behind it.
 */
export function ModalFrame(props: ModalFrameProps) {
  const panelRef = useRef<HTMLDivElement>(null);
  // Before paint, so no key typed right after the opening press slips past to the page.
  useLayoutEffect(() => holdModalFocus(panelRef.current!), []);
  return (
    <div
      className={`fixed inset-0 flex items-center justify-center p-4 ${props.backdropClassName ?? ''}`}
      style={backdropStyle(props)}
      data-testid={`${props.testId}-backdrop`}
      onClick={props.onDismiss}
    >
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        tabIndex={-1}
        data-testid={props.testId}
        className={panelClass(props)}
        style={{ maxWidth: props.maxWidth }}
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => keepTabInside(panelRef.current!, event.nativeEvent)}
      >
        {props.header && (
          <HeaderRow header={props.header} darkMode={props.darkMode} onClose={props.onDismiss} />
        )}
        {props.children}
      </div>
    </div>
  );
}

import { X } from 'lucide-react';
import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { backdrop, divider, panel, rowHover, type BackdropShade } from './colours';
import { holdModalFocus, keepTabInside } from './modalFocus';

/** The title row most dialogs open with: an icon, the title and a close button that dismisses. */
export interface ModalHeader {
  icon: ReactNode;
  title: ReactNode;
}

export interface ModalFrameProps {
  /** How dark the backdrop is: one of the shades in ui/colours.ts. */
  shade?: BackdropShade;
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

function HeaderRow({ header, onClose }: { header: ModalHeader; onClose(): void }) {
  return (
    <div className={`flex items-center gap-2 px-5 py-4 border-b ${divider}`}>
      {header.icon}
      <h2 className="text-lg font-semibold flex-1">{header.title}</h2>
      <button type="button" aria-label="关闭" className={`p-1 rounded ${rowHover}`} onClick={onClose}>
        <X size={18} />
      </button>
    </div>
  );
}

function panelClass(props: ModalFrameProps) {
  return `w-full rounded-xl shadow-2xl border focus:outline-none ${panel} ${props.panelClassName ?? ''}`;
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
      className={`fixed inset-0 flex items-center justify-center p-4 ${props.shade ?? backdrop.dialog} ${props.backdropClassName ?? ''}`}
      style={{ zIndex: props.zIndex }}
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
        {props.header && <HeaderRow header={props.header} onClose={props.onDismiss} />}
        {props.children}
      </div>
    </div>
  );
}

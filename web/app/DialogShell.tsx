import { type KeyboardEventHandler, type ReactNode, useEffect } from "react";

export interface DialogShellProps {
  /** The id of the element that names the dialog. */
  labelledBy: string;
  /** Class list of the full-window backdrop, `dialogBackdrop` with its colour and layer. */
  backdropClassName: string;
  cardClassName: string;
  /** Keys pressed while the focus is inside the dialog. */
  onKeyDown?: KeyboardEventHandler;
  children: ReactNode;
}

/**
 * The backdrop's scrolling: it is the scroll container of a card taller than the window (a small
 * window or a large zoom), so that the wheel moves the card, and its scrolling never passes on to
 * the page behind. A flex box whose card has auto margins centres the card while it fits and lets
 * it scroll from its top once it does not.
 */
export const dialogBackdrop = "fixed inset-0 flex overflow-y-auto overscroll-contain p-4";

/** A modal dialog: a backdrop over the whole window holding one card. */
export function DialogShell({ labelledBy, backdropClassName, cardClassName, onKeyDown, children }: DialogShellProps) {
  // While a dialog is open the page behind does not scroll, even where the card has nothing to scroll.
  useEffect(() => {
    const root = document.documentElement;
    const before = root.style.overflow;
    root.style.overflow = "hidden";
    return () => {
      root.style.overflow = before;
    };
  }, []);
  return (
    <div role="dialog" aria-modal="true" aria-labelledby={labelledBy} className={backdropClassName} onKeyDown={onKeyDown}>
      <div className={cardClassName}>{children}</div>
    </div>
  );
}

import type { KeyboardEventHandler, ReactNode } from "react";

export interface DialogShellProps {
  /** The id of the element that names the dialog. */
  labelledBy: string;
  /** Class list of the full-window backdrop, which also places the card. */
  backdropClassName: string;
  cardClassName: string;
  /** Keys pressed while the focus is inside the dialog. */
  onKeyDown?: KeyboardEventHandler;
  children: ReactNode;
}

/** A modal dialog: a backdrop over the whole window holding one card. */
export function DialogShell({ labelledBy, backdropClassName, cardClassName, onKeyDown, children }: DialogShellProps) {
  return (
    <div role="dialog" aria-modal="true" aria-labelledby={labelledBy} className={backdropClassName} onKeyDown={onKeyDown}>
      <div className={cardClassName}>{children}</div>
    </div>
  );
}

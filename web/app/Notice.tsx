import type { Toast } from "../shared/types";
import { classNames } from "./classNames";

// In a narrow window the notice sits at the top, clear of the label prompt resting on the bottom
// edge, and between the prompt's layer and the review's, so that it never covers a dialog's buttons.
export function Notice({ toast }: { toast: Toast }) {
  return (
    <div
      role="status"
      className={classNames(
        "fixed top-4 right-4 left-4 z-45 rounded-xl px-4 py-3 text-sm wrap-anywhere shadow-lg sm:top-auto sm:bottom-4 sm:left-auto sm:z-50 sm:max-w-sm",
        toast.tone === "ok" ? "bg-ink text-paper" : "bg-amber-700 text-white",
      )}
    >
      {/* A name in another script or with direction marks of its own never turns the message round. */}
      {toast.fileName !== undefined && (
        <>
          <bdi>{toast.fileName}</bdi>:{" "}
        </>
      )}
      {toast.message}
    </div>
  );
}

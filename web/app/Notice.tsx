import type { Toast } from "../shared/types";
import { classNames } from "./classNames";

export function Notice({ toast }: { toast: Toast }) {
  return (
    <div
      role="status"
      className={classNames(
        "fixed right-4 bottom-4 z-50 max-w-sm rounded-xl px-4 py-3 text-sm wrap-anywhere shadow-lg",
        toast.tone === "ok" ? "bg-ink text-paper" : "bg-amber-700 text-white",
      )}
    >
      {toast.message}
    </div>
  );
}

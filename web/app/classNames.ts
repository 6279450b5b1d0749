// Class lists of the views.

/** Joins the class-list parts that apply with single spaces. */
export function classNames(...parts: (string | false | null | undefined)[]): string {
  return parts.filter(Boolean).join(" ");
}

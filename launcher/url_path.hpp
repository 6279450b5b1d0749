#pragma once
// URL path helpers for the file server: percent-decoding, cleaning and escaping.

#include <optional>
#include <string>
#include <string_view>

namespace parcelot {

// Decodes %XX escapes; nothing when an escape is malformed. "+" stays as it is.
std::optional<std::string> percentDecode(std::string_view text);

// The shortest equivalent slash path: repeated slashes fold, "." elements go, ".." removes the
// element before it and never climbs above the root, a trailing slash goes except for "/".
// The result always starts with "/".
std::string cleanPath(std::string_view path);

// The last element of a slash path ("/a/b/" gives "b", "/" gives "/").
std::string_view lastElement(std::string_view path);

// Escapes a name for use as a relative URL path: bytes outside the unreserved set and the path
// punctuation "$&+,/:;=@" become %XX; a leading element with a colon gets "./" in front.
std::string escapePath(std::string_view name);

// Escapes &, <, >, " and ' for HTML text.
std::string escapeHtml(std::string_view text);

} // namespace parcelot

#pragma once
// ASCII text helpers for header fields, media types and file names.

#include <string>
#include <string_view>

namespace parcelot {

// Without the spaces and tabs at either end.
std::string_view trim(std::string_view s);
// With A–Z turned to a–z; other bytes as they are.
std::string lower(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

} // namespace parcelot

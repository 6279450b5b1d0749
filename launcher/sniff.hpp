#pragma once
// Content types told from a file's bytes, for files whose name says nothing.

#include <string>
#include <string_view>

namespace parcelot {

// The WHATWG MIME sniffing of a file's first 512 bytes.
std::string sniffContentType(std::string_view data);

} // namespace parcelot

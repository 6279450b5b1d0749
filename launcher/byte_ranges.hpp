#pragma once
// Parsing of the Range request header ("bytes=first-last, first-, -suffix").

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

namespace parcelot {

struct ByteRange {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

enum class RangeError { invalid, noOverlap };

// The ranges of `header` clamped to a file of `size` bytes. An empty header gives no ranges.
// Ranges that start past the end are dropped; if that leaves none, the result is noOverlap.
std::variant<std::vector<ByteRange>, RangeError> parseRanges(std::string_view header, std::uint64_t size);

} // namespace parcelot

/*
 * Turns a Range header into start and length pairs that lie within the file, in the header's order
 * and without merging overlaps. parseRanges takes one comma-separated spec at a time and reads its
 * bounds with parseNumber. A malformed spec rejects the whole header, while one that selects
 * nothing is skipped and remembered for the final verdict.
 */
#include "byte_ranges.hpp"
#include "text.hpp"

#include <charconv>
#include <optional>

namespace parcelot {
namespace {

// Accepts plain decimal digits that fill the whole text. Signs, inner spaces and values beyond 64
// bits give nothing, so a huge number can't wrap into a small one.
std::optional<std::uint64_t> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

} // namespace

std::variant<std::vector<ByteRange>, RangeError> parseRanges(std::string_view header, std::uint64_t size) {
    std::vector<ByteRange> ranges;
    if (header.empty()) return ranges;
    constexpr std::string_view unit = "bytes=";
    if (!header.starts_with(unit)) return RangeError::invalid;
    header.remove_prefix(unit.size());

    bool noOverlap = false;
    while (true) {
        std::size_t comma = header.find(',');
        std::string_view spec = trim(header.substr(0, comma));
        // Empty specs are passed over, so "bytes=," ends as an empty list and not as an error.
        if (!spec.empty()) {
            std::size_t dash = spec.find('-');
            if (dash == std::string_view::npos) return RangeError::invalid;
            std::string_view first = trim(spec.substr(0, dash));
            std::string_view last = trim(spec.substr(dash + 1));
            if (first.empty()) {
                // A suffix: the final `last` bytes.
                auto suffix = parseNumber(last);
                if (!suffix) return RangeError::invalid;
                if (*suffix == 0 || size == 0) {
                    noOverlap = true; // an empty suffix selects nothing
                } else {
                    // With size 100, "-30" gives start 70, length 30, and "-500" is cut to the
                    // whole file.
                    std::uint64_t n = *suffix > size ? size : *suffix;
                    ranges.push_back({size - n, n});
                }
            } else {
                auto start = parseNumber(first);
                if (!start) return RangeError::invalid;
                if (last.empty()) {
                    // This must come before the subtraction, which is unsigned and would wrap for
                    // a start past the end.
                    if (*start >= size) {
                        noOverlap = true;
                    } else {
                        ranges.push_back({*start, size - *start});
                    }
                } else {
                    auto end = parseNumber(last);
                    if (!end || *start > *end) return RangeError::invalid;
                    if (*start >= size) {
                        noOverlap = true;
                    } else {
                        // With size 100, "90-200" stops at 99 and has length 10. The size is at
                        // least 1 here because start is below it, and the clamp keeps the + 1 from
                        // overflowing.
                        std::uint64_t stop = *end >= size ? size - 1 : *end;
                        ranges.push_back({*start, stop - *start + 1});
                    }
                }
            }
        }
        if (comma == std::string_view::npos) break;
        header.remove_prefix(comma + 1);
    }
    // One usable range is enough to ignore those that selected nothing.
    if (noOverlap && ranges.empty()) return RangeError::noOverlap;
    return ranges;
}

} // namespace parcelot

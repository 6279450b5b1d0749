// MIME sniffing after the WHATWG rules: markup signatures, exact byte patterns, then a text test.
#include "sniff.hpp"

#include <array>
#include <cctype>

namespace parcelot {
namespace {

// Five bytes only: unlike std::isspace in the C locale, the vertical tab is not among them.
bool isWhitespace(unsigned char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Case-insensitive match of an HTML tag start after leading whitespace, followed by a space or '>'.
bool matchesHtmlTag(std::string_view data, std::string_view tag) {
    std::size_t i = 0;
    while (i < data.size() && isWhitespace(static_cast<unsigned char>(data[i]))) ++i;
    // One byte more than the tag is needed for the terminator: "<html>" has exactly the 6 bytes
    // that "<HTML" asks for, while a bare "<html" fails. The subtraction cannot wrap, as i stops
    // at the size.
    if (data.size() - i < tag.size() + 1) return false;
    for (std::size_t k = 0; k < tag.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(data[i + k]);
        // Only the data is folded, so the tags passed in must be upper case.
        if (std::toupper(c) != static_cast<unsigned char>(tag[k])) return false;
    }
    char next = data[i + tag.size()];
    // The terminator keeps a short tag from matching a longer word, such as "<B" in "<BR>" or
    // "<HTML" in "<htmlx".
    return next == ' ' || next == '>';
}

// Unlike matchesHtmlTag, this compares case exactly and asks for no terminator after the prefix.
bool startsAfterWhitespace(std::string_view data, std::string_view prefix) {
    std::size_t i = 0;
    while (i < data.size() && isWhitespace(static_cast<unsigned char>(data[i]))) ++i;
    return data.substr(i).starts_with(prefix);
}

// A mask, when given, must be as long as the pattern, since both are indexed together. Where a
// mask byte is 0 the pattern byte must be 0 too, because the masked data is compared with the
// pattern as it stands.
struct Signature {
    // Patterns may hold zero bytes, so they are written as sv literals. Built from a plain C
    // string, one that begins with a zero byte would be empty and match all data.
    std::string_view pattern;
    std::string_view mask; // empty: every byte must match exactly
    const char* type;
};

using namespace std::string_view_literals;

// clang-format off
const std::array signatures = {
    Signature{"%PDF-"sv, {}, "application/pdf"},
    Signature{"%!PS-Adobe-"sv, {}, "application/postscript"},
    Signature{"\xFE\xFF"sv, {}, "text/plain; charset=utf-16be"},
    Signature{"\xFF\xFE"sv, {}, "text/plain; charset=utf-16le"},
    Signature{"\xEF\xBB\xBF"sv, {}, "text/plain; charset=utf-8"},
    Signature{"\x00\x00\x01\x00"sv, {}, "image/x-icon"},
    Signature{"\x00\x00\x02\x00"sv, {}, "image/x-icon"},
    Signature{"BM"sv, {}, "image/bmp"},
    Signature{"GIF87a"sv, {}, "image/gif"},
    Signature{"GIF89a"sv, {}, "image/gif"},
    Signature{"RIFF\x00\x00\x00\x00WEBPVP"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"sv,
              "image/webp"},
    Signature{"\x89PNG\r\n\x1A\n"sv, {}, "image/png"},
    Signature{"\xFF\xD8\xFF"sv, {}, "image/jpeg"},
    Signature{"FORM\x00\x00\x00\x00AIFF"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv,
              "audio/aiff"},
    Signature{"ID3"sv, {}, "audio/mpeg"},
    Signature{"OggS\x00"sv, {}, "application/ogg"},
    Signature{"MThd\x00\x00\x00\x06"sv, {}, "audio/midi"},
    Signature{"RIFF\x00\x00\x00\x00" "AVI "sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv,
              "video/avi"},
    Signature{"RIFF\x00\x00\x00\x00WAVE"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv,
              "audio/wave"},
    Signature{"\x1A\x45\xDF\xA3"sv, {}, "video/webm"},
    Signature{"\x00\x01\x00\x00"sv, {}, "font/ttf"},
    Signature{"OTTO"sv, {}, "font/otf"},
    Signature{"ttcf"sv, {}, "font/collection"},
    Signature{"wOFF"sv, {}, "font/woff"},
    Signature{"wOF2"sv, {}, "font/woff2"},
    Signature{"\x1F\x8B\x08"sv, {}, "application/x-gzip"},
    Signature{"PK\x03\x04"sv, {}, "application/zip"},
    Signature{"Rar!\x1A\x07\x00"sv, {}, "application/x-rar-compressed"},
    Signature{"Rar!\x1A\x07\x01\x00"sv, {}, "application/x-rar-compressed"},
    Signature{"\x00" "asm"sv, {}, "application/wasm"},
};
// clang-format on

bool matches(std::string_view data, const Signature& s) {
    if (data.size() < s.pattern.size()) return false;
    for (std::size_t i = 0; i < s.pattern.size(); ++i) {
        unsigned char mask = s.mask.empty() ? 0xFF : static_cast<unsigned char>(s.mask[i]);
        // For "RIFF" files the four size bytes are masked out: a size byte of 0x10 becomes 0 and
        // equals the pattern's 0.
        if ((static_cast<unsigned char>(data[i]) & mask) != static_cast<unsigned char>(s.pattern[i])) {
            return false;
        }
    }
    return true;
}

// ISO base media (MP4): a box of type "ftyp" whose brands include "mp4".
bool isMp4(std::string_view data) {
    // Twelve bytes cover the box size, the box type and the first brand.
    if (data.size() < 12) return false;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    // Big-endian: 00 00 00 18 is 24. The top byte is widened first, so its shift cannot overflow
    // an int.
    std::size_t boxSize = (std::size_t{byte(0)} << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    // The whole box must be present. As the caller passes at most 512 bytes, a larger box is not
    // recognised.
    if (boxSize % 4 != 0 || data.size() < boxSize || data.substr(4, 4) != "ftyp") return false;
    // Brands are four bytes each, but three are compared, so "mp41" and "mp42" both match. A
    // 24-byte box is checked at 8, 16 and 20; a box size below 11 checks nothing.
    for (std::size_t i = 8; i + 3 <= boxSize; i += 4) {
        if (i == 12) continue; // the minor version
        if (data.substr(i, 3) == "mp4") return true;
    }
    return false;
}

const std::array htmlTags = {"<!DOCTYPE HTML"sv,
                             "<HTML"sv,
                             "<HEAD"sv,
                             "<SCRIPT"sv,
                             "<IFRAME"sv,
                             "<H1"sv,
                             "<DIV"sv,
                             "<FONT"sv,
                             "<TABLE"sv,
                             "<A"sv,
                             "<STYLE"sv,
                             "<TITLE"sv,
                             "<B"sv,
                             "<BODY"sv,
                             "<BR"sv,
                             "<P"sv,
                             "<!--"sv};

} // namespace

// The first test that answers wins, and the text test must come last: a PDF that starts with
// printable bytes would otherwise pass as plain text. Empty data fails every signature and ends as
// text.
std::string sniffContentType(std::string_view data) {
    data = data.substr(0, 512);
    for (auto tag : htmlTags) {
        if (matchesHtmlTag(data, tag)) return "text/html; charset=utf-8";
    }
    if (startsAfterWhitespace(data, "<?xml")) return "text/xml; charset=utf-8";
    for (const auto& signature : signatures) {
        if (matches(data, signature)) return signature.type;
    }
    if (isMp4(data)) return "video/mp4";
    for (unsigned char c : data) {
        // Tab, line feed, form feed, carriage return and escape (0x1B) are let through. Bytes from
        // 0x80 up pass as well, which needs the unsigned type: as negative values they would count
        // as control bytes.
        if (c <= 0x08 || c == 0x0B || (c >= 0x0E && c <= 0x1A) || (c >= 0x1C && c <= 0x1F)) {
            return "application/octet-stream";
        }
    }
    return "text/plain; charset=utf-8";
}

} // namespace parcelot

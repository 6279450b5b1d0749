/*
 * Turns URL paths into plain slash paths and turns names back into text fit for links and HTML.
 * The functions share no state and each makes a single pass over its input. Decoding and cleaning
 * are separate steps: cleanPath compares raw elements, so an escaped ".." counts as an ordinary
 * name unless percentDecode has run first.
 */
#include "url_path.hpp"

#include <vector>

namespace parcelot {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: for "%4", i + 2 is 2 and so is the size, so it is
        // rejected.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hexValue(text[i + 1]);
        int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, a slash. The result is not scanned again, so "%2541"
        // becomes "%41".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string cleanPath(std::string_view path) {
    std::vector<std::string_view> elements;
    std::size_t start = 0;
    // Each round moves start past the next slash; the last element sets it to size + 1, which ends
    // the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view element = path.substr(start, end - start);
        if (element == "..") {
            // With nothing left to remove, ".." is dropped, so "/../../a" gives "/a".
            if (!elements.empty()) elements.pop_back();
        } else if (!element.empty() && element != ".") {
            elements.push_back(element);
        }
        start = end + 1;
    }
    std::string out;
    for (auto element : elements) {
        out += '/';
        out += element;
    }
    return out.empty() ? "/" : out;
}

std::string_view lastElement(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/" || path.empty()) return path.empty() ? "." : "/";
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string escapePath(std::string_view name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes above 127 shift to an index from 0 to 15 rather than a negative one.
    for (unsigned char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::string_view("-_.~$&+,/:;=@").find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // "a:b" as a relative reference would read as a scheme.
    std::size_t colon = out.find(':');
    // With no slash, find gives npos, which is larger than any colon position, so "a:b" gets the
    // prefix. In "sub/a:b" the slash at 3 comes before the colon at 5, and nothing is added.
    if (colon != std::string::npos && out.find('/') > colon) out = "./" + out;
    return out;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        // Each input character is handled once, so the ampersands of the entities written here are
        // not escaped again.
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&#34;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace parcelot

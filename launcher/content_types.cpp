/*
 * Maps file extensions to content types. The first byName call fills the table: build copies in
 * the built-in types and then lays the registered ones over them, each filtered and completed by
 * acceptRegisteredType, which relies on parseMediaType. Later lookups just read the table, which
 * is why they need no lock.
 */
#include "content_types.hpp"
#include "text.hpp"

#include <algorithm>
#include <cctype>

namespace parcelot {
namespace {

// Keys are lower case and include the dot, as byName's lower-case lookup expects.
const std::pair<const char*, const char*> builtInTypes[] = {
    {".avif", "image/avif"},
    {".bmp", "image/bmp"},
    {".css", "text/css; charset=utf-8"},
    {".csv", "text/csv; charset=utf-8"},
    {".doc", "application/msword"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".gif", "image/gif"},
    {".htm", "text/html; charset=utf-8"},
    {".html", "text/html; charset=utf-8"},
    {".ico", "image/vnd.microsoft.icon"},
    {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},
    {".js", "text/javascript; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".mp3", "audio/mpeg"},
    {".mp4", "video/mp4"},
    {".odp", "application/vnd.oasis.opendocument.presentation"},
    {".ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {".odt", "application/vnd.oasis.opendocument.text"},
    {".otf", "font/otf"},
    {".pdf", "application/pdf"},
    {".png", "image/png"},
    {".ppt", "application/vnd.ms-powerpoint"},
    {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {".rtf", "application/rtf"},
    {".svg", "image/svg+xml"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".webm", "video/webm"},
    {".webmanifest", "application/manifest+json"},
    {".webp", "image/webp"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".xls", "application/vnd.ms-excel"},
    {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {".xml", "text/xml; charset=utf-8"},
    {".zip", "application/zip"},
};

// Takes an unsigned char so that bytes from 0x80 up compare as large values, not negative ones,
// and are refused along with controls, space and separators.
bool isTokenChar(unsigned char c) {
    if (c <= 0x20 || c >= 0x7f) return false;
    return std::string_view("()<>@,;:\\\"/[]?=").find(static_cast<char>(c)) == std::string_view::npos;
}

bool isToken(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return isTokenChar(c); });
}

} // namespace

std::optional<MediaType> parseMediaType(std::string_view text) {
    std::size_t semi = text.find(';');
    std::string_view full = trim(text.substr(0, semi));
    std::size_t slash = full.find('/');
    // A second slash is refused too, since '/' is not a token character.
    if (slash == std::string_view::npos || !isToken(full.substr(0, slash)) || !isToken(full.substr(slash + 1))) {
        return std::nullopt;
    }
    MediaType media{lower(full), {}};
    std::string_view rest = semi == std::string_view::npos ? std::string_view{} : text.substr(semi);
    while (!rest.empty()) {
        // Each round starts with rest at a ';'. The substr above, the unquoted branch and the
        // check at the loop's end keep this true.
        rest.remove_prefix(1); // the ';'
        rest = trim(rest);
        // A trailing ';' with nothing after it is accepted.
        if (rest.empty()) break;
        std::size_t eq = rest.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        std::string_view key = trim(rest.substr(0, eq));
        if (!isToken(key)) return std::nullopt;
        rest = trim(rest.substr(eq + 1));
        std::string value;
        if (!rest.empty() && rest.front() == '"') {
            std::size_t i = 1;
            for (; i < rest.size() && rest[i] != '"'; ++i) {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value: "a\"b" reads as a"b.
                if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
                value += rest[i];
            }
            // The text ran out before the closing quote.
            if (i >= rest.size()) return std::nullopt;
            rest = trim(rest.substr(i + 1));
        } else {
            std::size_t end = rest.find(';');
            std::string_view raw = trim(rest.substr(0, end));
            // An empty value fails here as well, so "charset=" is not a media type; an empty
            // quoted value is.
            if (!isToken(raw)) return std::nullopt;
            value = std::string(raw);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
        }
        // After a quoted value, nothing but a further parameter may follow.
        if (!rest.empty() && rest.front() != ';') return std::nullopt;
        // Just the key is lower-cased, since a value's case can matter. Repeated keys are kept in
        // order.
        media.params.emplace_back(lower(key), std::move(value));
    }
    return media;
}

std::optional<std::string> acceptRegisteredType(std::string_view extension, std::string_view value) {
    // A machine that calls scripts plain text must not stop the browser from running our module.
    // Registry keys ignore case, so ".JS" is the same key as ".js".
    if (lower(extension) == ".js" && (value == "text/plain" || value == "text/plain; charset=utf-8")) {
        return std::nullopt;
    }
    auto media = parseMediaType(value);
    if (!media) return std::nullopt;
    // Keys are already lower case here, so "Charset" is found too.
    bool hasCharset =
        std::any_of(media->params.begin(), media->params.end(), [](const auto& p) { return p.first == "charset"; });
    // A value that needs no charset is returned exactly as registered, with its case and spacing.
    if (!media->type.starts_with("text/") || hasCharset) return std::string(value);
    // The rest is rebuilt from its parsed parts: "Text/CSV; Header=present" becomes "text/csv;
    // header=present; charset=utf-8".
    std::string out = media->type;
    for (const auto& [key, val] : media->params) {
        if (isToken(val)) {
            out += "; " + key + "=" + val;
            continue;
        }
        // Undoes the parser's unescaping: values that are not tokens go back into quotes, with a
        // backslash before each quote or backslash.
        std::string quoted = "\"";
        for (char c : val) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        out += "; " + key + "=" + quoted + "\"";
    }
    return out + "; charset=utf-8";
}

// Stores the source without calling it, so construction does not pay for reading the registered
// types.
ContentTypes::ContentTypes(RegisteredTypesSource registered) : registered_(std::move(registered)) {}

// Runs under once_ and is const because byName is; the members it changes are mutable. The order
// matters: registered types must come second to replace built-in ones, and a refused one leaves
// the built-in type in place.
void ContentTypes::build() const {
    for (const auto& [ext, type] : builtInTypes) table_[ext] = type;
    // Calling an empty std::function would throw.
    if (!registered_) return;
    for (const auto& [ext, value] : registered_()) {
        if (ext.size() < 2 || ext.front() != '.') continue;
        if (auto type = acceptRegisteredType(ext, value)) {
            // Stored under both spellings, so a type registered for ".TXT" also replaces the
            // built-in ".txt". If both are registered, the later one in the list decides the
            // lower-case key.
            table_[ext] = *type;
            table_[lower(ext)] = *type;
        }
    }
}

std::optional<std::string> ContentTypes::byName(std::string_view fileName) const {
    // Concurrent first callers wait here until the table is complete. If build throws, the next
    // call tries again.
    std::call_once(once_, [this] { build(); });
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // The dot stays in the key: "a.tar.gz" looks up ".gz".
    std::string_view ext = fileName.substr(dot);
    // The spelling as written goes first, so a type registered for exactly that case wins over the
    // lower-case one.
    if (auto it = table_.find(ext); it != table_.end()) return it->second;
    if (auto it = table_.find(lower(ext)); it != table_.end()) return it->second;
    return std::nullopt;
}

} // namespace parcelot

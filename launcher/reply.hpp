#pragma once
// The request as the handler sees it, and the reply it produces. Both are plain values, so the
// handler can be exercised without sockets.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace parcelot {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target; // as sent: path and query, still percent-encoded
    Headers headers;

    // The first header of that name (case-insensitive), or empty.
    std::string_view header(std::string_view name) const;
};

struct Reply {
    unsigned status = 200;
    Headers headers;
    // Bytes of the embedded tree (no copy) or bytes made for this reply.
    std::variant<std::string_view, std::string> body;

    std::string_view bodyView() const {
        return std::visit([](const auto& b) { return std::string_view(b); }, body);
    }
    std::string_view header(std::string_view name) const;
};

} // namespace parcelot

#pragma once
// The request as the handler sees it: a plain value, so the handler can be exercised without sockets.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parcelot {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The first header of that name (case-insensitive), or empty; and whether there is one at all.
std::string_view findHeader(const Headers& headers, std::string_view name);
bool hasHeader(const Headers& headers, std::string_view name);

struct Request {
    std::string method;
    std::string target; // as sent: path and query, still percent-encoded
    Headers headers;

    std::string_view header(std::string_view name) const { return findHeader(headers, name); }
};

} // namespace parcelot

/*
 * Answers one request with one reply from a read-only file tree, without touching a socket. The
 * call operator runs answer and then frames whatever came back unframed. Inside answer the path is
 * split off, decoded and cleaned, the tree node is opened, redirects settle one spelling for each
 * page, and a folder becomes its index page or a listing. Only a file goes on to preconditions,
 * content type and ranges, in that order. File bodies are views into the tree's bytes, not copies.
 */
#include "request_handler.hpp"

#include "byte_ranges.hpp"
#include "sniff.hpp"
#include "url_path.hpp"

#include <algorithm>
#include <cctype>
#include <random>

namespace parcelot {
namespace {

// Location is relative, so the client resolves it against the URL it asked for. The query is put
// back: "assets/" with query "v=1" becomes "assets/?v=1".
Reply redirect(std::string location, std::string_view query) {
    if (!query.empty()) {
        location.push_back('?');
        location.append(query);
    }
    return Reply{301, {{"Location", std::move(location)}}, std::string_view{}};
}

// The reply framed as for a GET; a HEAD reply then drops the body and keeps the length.
Reply withoutBodyForHead(Reply reply, bool head) {
    frameContentLength(reply);
    if (head) reply.body = std::string_view{};
    return reply;
}

// Folder names get a trailing slash, so their links lead straight to the form that answer serves
// without a redirect. The name is escaped twice in different ways, as a path for the link and as
// HTML for the text.
std::string listing(const std::vector<DirEntry>& entries) {
    std::string out = "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n";
    for (const auto& entry : entries) {
        std::string name = entry.isDir ? entry.name + "/" : entry.name;
        out += "<a href=\"" + escapePath(name) + "\">" + escapeHtml(name) + "</a>\n";
    }
    return out + "</pre>\n";
}

// Thirty random bytes become 60 hex digits, high half first: 0xA7 gives "a7". The length and
// randomness make it very unlikely that the delimiter occurs inside the file's own bytes.
std::string randomBoundary() {
    static const char hex[] = "0123456789abcdef";
    std::random_device device;
    std::string boundary;
    for (int i = 0; i < 30; ++i) {
        unsigned byte = device() & 0xFF;
        boundary += hex[byte >> 4];
        boundary += hex[byte & 15];
    }
    return boundary;
}

// The end position is inclusive, hence the minus one: start 0 and length 10 of a 50-byte file give
// "bytes 0-9/50".
std::string contentRange(const ByteRange& range, std::uint64_t size) {
    return "bytes " + std::to_string(range.start) + "-" + std::to_string(range.start + range.length - 1) + "/" +
           std::to_string(size);
}

// If-Match and If-None-Match against a file that has no entity tag; nothing when the request
// goes on to the full answer.
std::optional<Reply> checkPreconditions(const Request& request) {
    const bool getOrHead = request.method == "GET" || request.method == "HEAD";
    std::string_view ifMatch = request.header("If-Match");
    // Without an entity tag only "*" can match, so a list of tags fails. Presence is asked
    // separately because header() gives the same empty text for an absent header.
    if (hasHeader(request.headers, "If-Match") && ifMatch != "*") {
        return Reply{412, {}, std::string_view{}};
    }
    // "*" matches whenever the file exists, which it does by now. Specific tags cannot match here,
    // so they let the request go on.
    if (request.header("If-None-Match") == "*") {
        if (getOrHead) return Reply{304, {}, std::string_view{}};
        return Reply{412, {}, std::string_view{}};
    }
    return std::nullopt;
}

} // namespace

RequestHandler::RequestHandler(AssetTree tree, RegisteredTypesSource registered)
    : tree_(std::move(tree)), types_(std::make_shared<ContentTypes>(std::move(registered))) {}

Reply RequestHandler::operator()(const Request& request) const {
    Reply reply = answer(request);
    // A reply framed earlier keeps its length. This matters for HEAD, whose body is already gone
    // and would now be measured as 0.
    frameContentLength(reply); // the replies without a body: redirects, 412
    return reply;
}

Reply RequestHandler::answer(const Request& request) const {
    const bool head = request.method == "HEAD";

    // Split the target into path and query; an absolute URL contributes only its path.
    std::string_view target = request.target;
    if (std::size_t scheme = target.find("://");
        scheme != std::string_view::npos && target.find('/') > scheme && target.find('?') > scheme) {
        std::size_t pathStart = target.find('/', scheme + 3);
        target = pathStart == std::string_view::npos ? std::string_view("/") : target.substr(pathStart);
    }
    std::size_t mark = target.find('?');
    std::string_view query = mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
    // Splitting comes before decoding, so an encoded question mark (%3F) stays part of the path.
    auto decoded = percentDecode(target.substr(0, mark));
    if (!decoded) return withoutBodyForHead(plainTextReply(400, "400 Bad Request"), head);
    std::string path = decoded->starts_with('/') ? *decoded : "/" + *decoded;

    // Decided before the tree is opened, so it applies to absent files too. From "/a/index.html"
    // the client goes to "/a/", the one address of that page.
    if (path.ends_with("/index.html")) return redirect("./", query);

    const std::string cleaned = cleanPath(path);
    // The tree names its root "." and takes no leading slash. The uncleaned path is kept as well,
    // since the redirects below depend on its trailing slash.
    auto opened = tree_.open(cleaned == "/" ? "." : std::string_view(cleaned).substr(1));
    if (!opened) {
        const auto& code = opened.error().code;
        if (code == std::errc::no_such_file_or_directory)
            return withoutBodyForHead(plainTextReply(404, "404 page not found"), head);
        if (code == std::errc::permission_denied) return withoutBodyForHead(plainTextReply(403, "403 Forbidden"), head);
        return withoutBodyForHead(plainTextReply(500, "500 Internal Server Error"), head);
    }
    TreeNode node = std::move(*opened);

    // The slash makes relative links in the page or listing resolve inside the folder: "/assets"
    // is sent to "assets/".
    if (node.isDir && !path.ends_with('/')) return redirect(std::string(lastElement(path)) + "/", query);
    if (!node.isDir && path.ends_with('/')) return redirect("../" + std::string(lastElement(path)), query);

    std::string fileName = std::string(lastElement(cleaned));
    if (node.isDir) {
        // The root needs its own case, because joining would give "/index.html", and the tree
        // refuses a leading slash.
        const std::string indexPath = cleaned == "/" ? "index.html" : cleaned.substr(1) + "/index.html";
        if (auto index = tree_.open(indexPath); index && !index->isDir) {
            node = std::move(*index);
            // The content type is looked up by this name, so it must follow the node to the index
            // page.
            fileName = "index.html";
        } else {
            std::string text = listing(node.entries);
            Reply reply{200, {{"Content-Type", "text/html; charset=utf-8"}}, std::move(text)};
            return withoutBodyForHead(std::move(reply), head);
        }
    }

    // Returned unframed; the call operator adds the length of 0 to a 412 and none to a 304.
    if (auto failed = checkPreconditions(request)) return *failed;

    const std::string_view data = node.data;
    const std::uint64_t size = data.size();
    std::string type = types_->byName(fileName).value_or("");
    if (type.empty()) type = sniffContentType(data);

    std::string_view rangeHeader = request.header("Range");
    // The file has no validator that If-Range could match, so the range is dropped and the whole
    // file is sent.
    if ((request.method == "GET" || head) && hasHeader(request.headers, "If-Range")) rangeHeader = {};

    auto parsed = parseRanges(rangeHeader, size);
    std::vector<ByteRange> ranges;
    if (auto* error = std::get_if<RangeError>(&parsed)) {
        if (*error == RangeError::noOverlap && size == 0) {
            // An empty file ignores the range and answers in full.
        } else if (*error == RangeError::noOverlap) {
            Reply reply = plainTextReply(416, "invalid range: failed to overlap");
            // Tells the client the real size, so that it can ask again within it.
            reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            return withoutBodyForHead(std::move(reply), head);
        } else {
            return withoutBodyForHead(plainTextReply(416, "invalid range"), head);
        }
    } else {
        ranges = std::get<std::vector<ByteRange>>(parsed);
    }
    Reply reply;
    if (ranges.size() == 1) {
        reply = Reply{206,
                      {{"Content-Range", contentRange(ranges[0], size)}, {"Content-Type", type}},
                      data.substr(ranges[0].start, ranges[0].length)};
    } else if (ranges.size() > 1) {
        // When the parts and their framing would come to more than the file, the whole file is
        // the cheaper answer, and it is given: a header of many small ranges cannot make a reply
        // larger than the file it asks about.
        MultipartBody multipart{randomBoundary(), type, data, {}};
        std::uint64_t total = 0;
        // Adding up stops once the total passes the file's size, so a header with thousands of
        // ranges costs little. The range is stored before framing(i) is called, because framing
        // reads it. A list cut short here is never sent, as its total is already too large.
        for (std::size_t i = 0; i < ranges.size() && total <= size; ++i) {
            multipart.ranges.emplace_back(ranges[i].start, ranges[i].length);
            total += multipart.framing(i).size() + ranges[i].length;
        }
        total += multipart.framing(multipart.ranges.size()).size();
        if (total <= size) {
            // The boundary is copied into the header before the body that owns it is moved away.
            std::string contentType = "multipart/byteranges; boundary=" + multipart.boundary;
            reply = Reply{206, {{"Content-Type", std::move(contentType)}}, std::move(multipart)};
        }
    }
    // Status 206 marks that a partial reply was built above; a fresh Reply has 200, so both no
    // ranges and too costly ranges end here.
    if (reply.status != 206) reply = Reply{200, {{"Content-Type", type}}, data};
    reply.headers.emplace_back("Accept-Ranges", "bytes");
    return withoutBodyForHead(std::move(reply), head);
}

} // namespace parcelot

// libFuzzer target: arbitrary bytes read as a request line and header lines, answered by the
// handler over the test tree. A file's bytes may only ever come from inside the tree.
#include "request_handler.hpp"
#include "test_tree.hpp"

#include <cstdlib>

using namespace parcelot;

namespace {

// Accepts any bytes without failing. "GET /a HTTP/1.1\nRange: bytes=0-3\r\n" gives method "GET",
// target "/a" and one header, Range with "bytes=0-3". A first line without a space becomes the
// method and leaves the target empty.
Request parse(std::string_view bytes) {
    Request request;
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    std::size_t space = line.find(' ');
    request.method = std::string(line.substr(0, space));
    if (space != std::string_view::npos) {
        std::string_view rest = line.substr(space + 1);
        request.target = std::string(rest.substr(0, rest.find(' ')));
    }
    // A last line without a newline is still read: `end` becomes npos inside the pass and the loop
    // stops after it.
    while (end != std::string_view::npos) {
        bytes.remove_prefix(end + 1);
        end = bytes.find('\n');
        line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return request;
}

// Compares addresses, not contents, so a copy of a file's bytes does not count as inside. An empty
// view exposes nothing and may point anywhere. The listed paths must exist in the tree, since the
// result of open() is dereferenced.
bool insideTree(std::string_view body, const AssetTree& tree) {
    if (body.empty()) return true;
    for (const char* path : {"index.html", "favicon.svg", "sample-label.pdf", "assets/index-Bsl9iLho.css",
                             "assets/index-rKAf4HAQ.js", "assets/pdf.worker.min-CLrFZWeq.mjs", "odd/noext", "odd/Z.txt",
                             "odd/sub/x.txt", "odd/index.htm", "odd/a&b<c>\"q'.txt"}) {
        std::string_view data = tree.open(path)->data;
        if (body.data() >= data.data() && body.data() + body.size() <= data.data() + data.size()) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and kept for all inputs. The address checks need the handler's views to lie in
    // the same storage as this tree.
    static const AssetTree tree = test::memoryTree();
    static const RequestHandler handler(tree, [] { return RegisteredTypes{{".js", "text/plain"}}; });
    Request request = parse(std::string_view(reinterpret_cast<const char*>(data), size));
    Reply reply = handler(request);
    // Aborting is how a broken rule is reported to the fuzzer.
    if (auto* view = std::get_if<std::string_view>(&reply.body); view && !insideTree(*view, tree)) std::abort();
    if (auto* parts = std::get_if<MultipartBody>(&reply.body)) {
        if (!insideTree(parts->file, tree) || reply.bodySize() > parts->file.size()) std::abort();
        for (auto [start, length] : parts->ranges) {
            if (start + length > parts->file.size()) std::abort();
        }
    }
    if (reply.status < 200 || reply.status > 500) std::abort();
    std::string_view length = reply.header("Content-Length");
    // A HEAD reply states the length of a body it does not carry, so it is left out of this
    // comparison.
    if (request.method != "HEAD" && !length.empty() && std::to_string(reply.bodySize()) != length) std::abort();
    return 0;
}

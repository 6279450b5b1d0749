#pragma once
// The reply the handler produces and the server sends, a plain value; and the one home of reply
// framing: the stock plain-text replies and the Content-Length rule.

#include "request.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace parcelot {

// A multipart/byteranges body over ranges of one file of the tree. Each part's delimiter and
// headers are made only while the body is being written, so however many ranges there are, the
// reply holds just their positions.
struct MultipartBody {
    std::string boundary;
    std::string type;                                            // the file's content type
    std::string_view file;                                       // the tree's bytes
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges; // start and length

    // The delimiter and headers before part `i`; with i == ranges.size(), the closing delimiter.
    std::string framing(std::size_t i) const;
};

struct Reply {
    unsigned status = 200;
    Headers headers;
    // Bytes of the embedded tree (no copy), bytes made for this reply, or a multipart body.
    std::variant<std::string_view, std::string, MultipartBody> body;

    std::string_view header(std::string_view name) const { return findHeader(headers, name); }

    std::uint64_t bodySize() const;
    // The whole body as one string (for tests).
    std::string bodyText() const;
};

// Hands out a reply's body as pieces to write, a bounded number at a time.
class BodyPieces {
  public:
    explicit BodyPieces(const Reply& reply) : reply_(reply) {}
    // The next pieces in order, empty at the end; valid until the next call.
    const std::vector<std::string_view>& next();

  private:
    const Reply& reply_;
    std::size_t part_ = 0;
    bool done_ = false;
    std::vector<std::string> framing_;
    std::vector<std::string_view> pieces_;
};

// A text/plain reply of `message` and a line end, as every error is answered.
Reply plainTextReply(unsigned status, std::string_view message);

// Sets Content-Length to the body's size unless the reply has one already or its status carries
// no body length (1xx, 204, 304). Called before a HEAD reply drops its body, so the length stays
// the one a GET would send.
void frameContentLength(Reply& reply);

} // namespace parcelot

/*
 * Calls the request handler directly, with no socket, and checks status, headers and body of its
 * replies. A table of cases runs through one parameterized test and covers paths, listings,
 * methods, ranges and conditional headers; separate tests follow for what a row cannot express.
 * The handler is a function from Request to Reply over an in-memory tree. The expected values
 * depend on the contents of that tree, so a change to its files must be carried over here.
 */
#include "request_handler.hpp"
#include "test_tree.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace parcelot;

namespace {

// Taken from a copy of the contents of sample-label.pdf: 9 + 3 * 36 + 1 + 6 = 124 bytes. It must
// stay equal to the file in the test tree, or the Content-Range and Content-Length rows fail.
const std::string sampleSize =
    std::to_string(std::string_view("%PDF-1."
                                    "3\n0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456"
                                    "789abcdefghijklmnopqrstuvwxyz\n%%EOF\n")
                       .size());

// Passes no source of registered types, so these replies show the built-in ones. Callers use the
// handler as a temporary that is gone before the reply is read, so views in a reply must point at
// bytes that outlive it.
RequestHandler makeHandler() { return RequestHandler(test::memoryTree(), {}); }

// One request and what its reply must show. Headers that a row does not mention are not checked.
struct Case {
    const char* name;
    std::string method;
    std::string target;
    Headers requestHeaders;
    unsigned status;
    Headers expectHeaders;                // each must be present with this value
    // Without a value the body is not looked at, while an empty string demands an empty body, as
    // for HEAD and redirects.
    std::optional<std::string> body;      // exact body, when given
    // The default lets a row end after its body.
    std::vector<std::string> absent = {}; // headers that must not be there
};

// The page at the root must carry none of these, so a browser gets no validator or caching rule
// from it.
const std::vector<std::string> noValidators = {"Last-Modified", "ETag", "Cache-Control", "Content-Encoding",
                                               "Content-Disposition"};
// Shared by the plain-text error rows, including the 500 for a name that is not valid UTF-8.
const Headers notFound = {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}};

// clang-format off
const std::vector<Case> cases = {
    // Layout, redirects and cleaning.
    {"root", "GET", "/", {}, 200, {{"Content-Type", "text/html; charset=utf-8"}, {"Accept-Ranges", "bytes"}},
     "<!doctype html><div id=\"root\"></div>\n", noValidators},
    {"index redirect", "GET", "/index.html", {}, 301, {{"Location", "./"}}, ""},
    {"index redirect keeps query", "GET", "/index.html?x=1", {}, 301, {{"Location", "./?x=1"}}, ""},
    {"nested index redirect", "GET", "/assets/index.html", {}, 301, {{"Location", "./"}}, ""},
    {"folder without slash", "GET", "/assets", {}, 301, {{"Location", "assets/"}}, ""},
    {"folder without slash keeps query", "GET", "/assets?v=2", {}, 301, {{"Location", "assets/?v=2"}}, ""},
    {"file with slash", "GET", "/favicon.svg/", {}, 301, {{"Location", "../favicon.svg"}}, ""},
    {"file with slash keeps query", "GET", "/favicon.svg/?a=b", {}, 301, {{"Location", "../favicon.svg?a=b"}}, ""},
    {"absent icon", "GET", "/favicon.ico", {}, 404, notFound, "404 page not found\n"},
    {"dot element", "GET", "/./favicon.svg", {}, 200, {{"Content-Type", "image/svg+xml"}}, std::nullopt},
    {"double slash", "GET", "//favicon.svg", {}, 200, {{"Content-Type", "image/svg+xml"}}, std::nullopt},
    {"dot dot inside", "GET", "/assets/../favicon.svg", {}, 200, {{"Content-Type", "image/svg+xml"}}, std::nullopt},
    {"dot dot above root", "GET", "/../../favicon.svg", {}, 200, {{"Content-Type", "image/svg+xml"}}, std::nullopt},
    {"encoded dot dot", "GET", "/%2e%2e/%2E%2E/favicon.svg", {}, 200, {{"Content-Type", "image/svg+xml"}}, std::nullopt},
    {"encoded slash", "GET", "/assets%2Findex-rKAf4HAQ.js", {}, 200, {{"Content-Type", "text/javascript; charset=utf-8"}}, "export {};\n"},
    {"encoded NUL", "GET", "/favicon.svg%00", {}, 404, notFound, "404 page not found\n"},
    {"invalid UTF-8", "GET", "/%ff%fe", {}, 500, notFound, "500 Internal Server Error\n"},
    {"malformed escape", "GET", "/%zz", {}, 400, {}, "400 Bad Request\n"},
    {"backslash is a name character", "GET", "/assets\\index-rKAf4HAQ.js", {}, 404, notFound, "404 page not found\n"},
    {"absolute-form target", "GET", "http://127.0.0.1:9/favicon.svg", {}, 200, {{"Content-Type", "image/svg+xml"}}, std::nullopt},
    {"no leading slash", "GET", "favicon.svg", {}, 200, {{"Content-Type", "image/svg+xml"}}, std::nullopt},
    {"query plays no part", "GET", "/favicon.svg?index.html", {}, 200, {{"Content-Type", "image/svg+xml"}}, std::nullopt},
    {"asterisk", "OPTIONS", "*", {}, 404, notFound, "404 page not found\n"},
    // Content types.
    {"stylesheet", "GET", "/assets/index-Bsl9iLho.css", {}, 200, {{"Content-Type", "text/css; charset=utf-8"}}, std::nullopt},
    {"worker module", "GET", "/assets/pdf.worker.min-CLrFZWeq.mjs", {}, 200,
     {{"Content-Type", "text/javascript; charset=utf-8"}}, std::nullopt},
    {"sniffed", "GET", "/odd/noext", {}, 200, {{"Content-Type", "application/pdf"}}, "%PDF-1.4 sniffed"},
    // Listings.
    {"assets listing", "GET", "/assets/", {}, 200, {{"Content-Type", "text/html; charset=utf-8"}},
     "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n"
     "<a href=\"index-Bsl9iLho.css\">index-Bsl9iLho.css</a>\n"
     "<a href=\"index-rKAf4HAQ.js\">index-rKAf4HAQ.js</a>\n"
     "<a href=\"pdf.worker.min-CLrFZWeq.mjs\">pdf.worker.min-CLrFZWeq.mjs</a>\n</pre>\n",
     {"Accept-Ranges", "Last-Modified"}},
    {"escaped listing, folders marked, byte order", "GET", "/odd/", {}, 200, {},
     "<!doctype html>\n<meta name=\"viewport\" content=\"width=device-width\">\n<pre>\n"
     "<a href=\"Z.txt\">Z.txt</a>\n"
     "<a href=\"a&b%3Cc%3E%22q%27.txt\">a&amp;b&lt;c&gt;&#34;q&#39;.txt</a>\n"
     "<a href=\"empty.bin\">empty.bin</a>\n"
     "<a href=\"index.htm\">index.htm</a>\n"
     "<a href=\"noext\">noext</a>\n"
     "<a href=\"sub/\">sub/</a>\n</pre>\n"},
    {"listing ignores If-None-Match", "GET", "/assets/", {{"If-None-Match", "*"}}, 200, {}, std::nullopt},
    {"listing head", "HEAD", "/assets/", {}, 200, {{"Content-Type", "text/html; charset=utf-8"}}, ""},
    // Methods.
    {"head", "HEAD", "/sample-label.pdf", {}, 200,
     {{"Content-Type", "application/pdf"}, {"Content-Length", sampleSize}, {"Accept-Ranges", "bytes"}}, ""},
    {"post like get", "POST", "/", {}, 200, {{"Content-Type", "text/html; charset=utf-8"}},
     "<!doctype html><div id=\"root\"></div>\n"},
    {"any method", "DELETE", "/favicon.svg", {}, 200, {{"Content-Type", "image/svg+xml"}}, std::nullopt},
    // Ranges.
    {"first hundred bytes", "GET", "/sample-label.pdf", {{"Range", "bytes=0-99"}}, 206,
     {{"Content-Range", "bytes 0-99/" + sampleSize}, {"Content-Length", "100"}, {"Content-Type", "application/pdf"}},
     std::nullopt},
    {"suffix", "GET", "/sample-label.pdf", {{"Range", "bytes=-6"}}, 206, {{"Content-Length", "6"}}, "%%EOF\n"},
    {"open end", "GET", "/favicon.svg", {{"Range", "bytes=41-"}}, 206, {}, "/svg>\n"},
    {"end past the file is clamped", "GET", "/favicon.svg", {{"Range", "bytes=41-9999"}}, 206, {}, "/svg>\n"},
    {"start beyond the end", "GET", "/sample-label.pdf", {{"Range", "bytes=100000-"}}, 416,
     {{"Content-Range", "bytes */" + sampleSize}}, "invalid range: failed to overlap\n"},
    {"empty suffix", "GET", "/favicon.svg", {{"Range", "bytes=-0"}}, 416, {}, "invalid range: failed to overlap\n"},
    {"unparseable", "GET", "/favicon.svg", {{"Range", "bytes=abc"}}, 416, {}, "invalid range\n"},
    {"other unit", "GET", "/favicon.svg", {{"Range", "items=0-1"}}, 416, {}, "invalid range\n"},
    {"reversed", "GET", "/favicon.svg", {{"Range", "bytes=5-1"}}, 416, {}, "invalid range\n"},
    {"more than the file", "GET", "/favicon.svg", {{"Range", "bytes=0-,0-"}}, 200, {}, std::nullopt},
    {"empty file ignores range", "GET", "/odd/empty.bin", {{"Range", "bytes=0-10"}}, 200, {{"Content-Length", "0"}}, ""},
    {"range on head", "HEAD", "/favicon.svg", {{"Range", "bytes=0-3"}}, 206, {{"Content-Length", "4"}}, ""},
    // Conditional headers.
    {"If-Match star passes", "GET", "/favicon.svg", {{"If-Match", "*"}}, 200, {}, std::nullopt},
    {"If-Match tag fails", "GET", "/favicon.svg", {{"If-Match", "\"abc\""}}, 412, {}, ""},
    {"If-None-Match star on GET", "GET", "/favicon.svg", {{"If-None-Match", "*"}}, 304, {}, "",
     {"Content-Type", "Content-Length"}},
    {"If-None-Match star on HEAD", "HEAD", "/favicon.svg", {{"If-None-Match", "*"}}, 304, {}, ""},
    {"If-None-Match star on POST", "POST", "/favicon.svg", {{"If-None-Match", "*"}}, 412, {}, ""},
    {"If-None-Match tag never matches", "GET", "/favicon.svg", {{"If-None-Match", "\"x\""}}, 200, {}, std::nullopt},
    {"If-Match before If-None-Match", "GET", "/favicon.svg", {{"If-None-Match", "*"}, {"If-Match", "\"a\""}}, 412, {}, ""},
    {"If-Modified-Since ignored", "GET", "/favicon.svg", {{"If-Modified-Since", "Tue, 15 Dec 2026 10:00:00 GMT"}}, 200, {}, std::nullopt},
    {"If-Unmodified-Since ignored", "GET", "/favicon.svg", {{"If-Unmodified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}}, 200, {}, std::nullopt},
    {"If-Range drops the range on GET", "GET", "/favicon.svg", {{"Range", "bytes=0-3"}, {"If-Range", "\"x\""}}, 200, {}, std::nullopt},
    {"If-Range kept for POST", "POST", "/favicon.svg", {{"Range", "bytes=0-3"}, {"If-Range", "\"x\""}}, 206, {}, "<svg"},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* out) { *out << c.method << " " << c.target; }

// Some rows fix an order of checks. With If-None-Match "*" and a failing If-Match tag the answer
// is 412, so If-Match is judged first; the other order would give 304. If-Range with a tag drops
// the range on GET, giving 200, but leaves it in force on POST, giving 206.
class RequestHandlerCases : public testing::TestWithParam<Case> {};

// Runs once for each row. For "open end", favicon.svg is 47 bytes, so "bytes=41-" must give 206
// and the last 6 bytes, "/svg>\n". "bytes=0-,0-" asks for the file twice, which is more than the
// file itself, so the row expects a plain 200.
TEST_P(RequestHandlerCases, Answers) {
    const Case& c = GetParam();
    Reply reply = makeHandler()(Request{c.method, c.target, c.requestHeaders});
    EXPECT_EQ(reply.status, c.status);
    for (const auto& [name, value] : c.expectHeaders) EXPECT_EQ(reply.header(name), value) << name;
    for (const auto& name : c.absent) {
        // Walks the raw list, so a header that is present with an empty value fails as well. Names
        // are compared byte for byte.
        for (const auto& header : reply.headers) EXPECT_NE(header.first, name);
    }
    if (c.body) {
        EXPECT_EQ(reply.bodyText(), *c.body);
    }
}

// Test names may hold only letters, digits and underscores, so "dot dot inside" becomes
// "dot_dot_inside". Two rows must not end up with the same name, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Table, RequestHandlerCases, testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    // The cast keeps a negative char from reaching isalnum, where it would be undefined.
    for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST(RequestHandler, ServesTreeBytesWithoutCopying) {
    Reply reply = makeHandler()(Request{"GET", "/assets/pdf.worker.min-CLrFZWeq.mjs", {}});
    ASSERT_TRUE(std::holds_alternative<std::string_view>(reply.body));
    EXPECT_EQ(reply.header("Content-Length"), std::to_string(test::workerModule().size()));
    // Equal addresses, not just equal contents, show that the reply views the stored bytes. This
    // relies on workerModule() giving the same storage on each call.
    EXPECT_EQ(std::get<std::string_view>(reply.body).data(), test::workerModule().data());
}

TEST(RequestHandler, MultipleRangesAreMultipart) {
    const std::string worker = test::workerModule();
    const std::string target = "/assets/pdf.worker.min-CLrFZWeq.mjs";
    const std::string total = std::to_string(worker.size());
    // A space after the comma is allowed. The suffix "-6" means the last six bytes, which for a
    // file of 1000 bytes would be 994-999.
    Reply reply = makeHandler()(Request{"GET", target, {{"Range", "bytes=0-3, -6"}}});
    ASSERT_EQ(reply.status, 206u);
    std::string type(reply.header("Content-Type"));
    const std::string prefix = "multipart/byteranges; boundary=";
    ASSERT_TRUE(type.starts_with(prefix));
    std::string boundary = type.substr(prefix.size());
    // The boundary is read back from the reply, since it differs each time and cannot be written
    // down in the test.
    EXPECT_GE(boundary.size(), 16u);
    const std::string partType = "\r\nContent-Type: text/javascript; charset=utf-8\r\n\r\n";
    // The first delimiter has no line break before it, the later ones do, and the last one ends in
    // two more dashes. Each part repeats the type of the file, because the reply's own
    // Content-Type is taken up by the multipart type.
    std::string expected = "--" + boundary + "\r\nContent-Range: bytes 0-3/" + total + partType + worker.substr(0, 4) +
                           "\r\n--" + boundary + "\r\nContent-Range: bytes " + std::to_string(worker.size() - 6) + "-" +
                           std::to_string(worker.size() - 1) + "/" + total + partType +
                           worker.substr(worker.size() - 6) + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(reply.bodyText(), expected);
    EXPECT_EQ(reply.header("Content-Length"), std::to_string(expected.size()));
    // The same request again must draw a new boundary.
    Reply again = makeHandler()(Request{"GET", target, {{"Range", "bytes=0-3, -6"}}});
    EXPECT_NE(again.header("Content-Type"), reply.header("Content-Type")) << "boundaries are random";
}

// However many ranges a header names, the reply is never larger than the file: when the parts
// and their framing would come to more, the whole file is sent instead.
TEST(RequestHandler, MultipartRepliesNeverOutgrowTheFile) {
    // repeated("-1", 3) gives "bytes=-1,-1,-1".
    auto repeated = [](std::string_view range, std::size_t count) {
        std::string header = "bytes=";
        for (std::size_t i = 0; i < count; ++i) header += std::string(i ? "," : "") + std::string(range);
        return header;
    };
    // Builds "bytes=0-0,2-2,4-4" and so on until the header reaches 63,000 characters. The step of
    // 2 leaves a gap between neighbours, so no two of the ranges touch or overlap.
    std::string manySmall = "bytes=";
    for (int i = 0; manySmall.size() < 63'000; i += 2)
        manySmall += (i ? "," : "") + std::to_string(i) + "-" + std::to_string(i);
    // Rows with 200 are those where parts would outgrow the file. Two ranges of the 124-byte
    // sample hold 10 bytes of data, but the framing of two parts takes the total past 124. Forty
    // one-byte suffixes already come to more than the 37 bytes of the page. The module is large
    // enough for the last two rows: 50 ranges of 900 bytes ask for 45,000 bytes and still get 206.
    const struct {
        const char* name;
        std::string target;
        std::string range;
        unsigned status;
    } cases[] = {
        {"two ranges of a small file", "/sample-label.pdf", "bytes=0-3, -6", 200},
        {"a one-byte suffix per byte of the page", "/", repeated("-1", 40), 200},
        {"63 KB of one-byte ranges of the module", "/assets/pdf.worker.min-CLrFZWeq.mjs", manySmall, 206},
        {"a few ranges of the module", "/assets/pdf.worker.min-CLrFZWeq.mjs", repeated("100-999", 50), 206},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The root is answered from index.html. Other targets lose their leading slash, since
        // paths in the tree have none.
        const std::string_view file =
            test::memoryTree().open(c.target == "/" ? "index.html" : c.target.substr(1))->data;
        Reply reply = makeHandler()(Request{"GET", c.target, {{"Range", c.range}}});
        EXPECT_EQ(reply.status, c.status);
        // For a multipart reply the size includes the framing between the parts, and
        // Content-Length below must agree with it.
        EXPECT_LE(reply.bodySize(), file.size());
        EXPECT_EQ(reply.header("Content-Length"), std::to_string(reply.bodySize()));
    }
}

// The registered types take effect in three ways: text/plain for .js is passed over and the
// JavaScript type stays, text/css gains a charset, and the .svg type is used as registered.
TEST(RequestHandler, RegisteredTypesReplaceBuiltInOnes) {
    RequestHandler handler(test::memoryTree(), [] {
        return RegisteredTypes{{".js", "text/plain"}, {".css", "text/css"}, {".svg", "image/x-svg"}};
    });
    // A script sent as text/plain would be refused by browsers as a module, so this registration
    // must not win.
    EXPECT_EQ(handler(Request{"GET", "/assets/index-rKAf4HAQ.js", {}}).header("Content-Type"),
              "text/javascript; charset=utf-8");
    EXPECT_EQ(handler(Request{"GET", "/assets/index-Bsl9iLho.css", {}}).header("Content-Type"),
              "text/css; charset=utf-8");
    EXPECT_EQ(handler(Request{"GET", "/favicon.svg", {}}).header("Content-Type"), "image/x-svg");
}

} // namespace

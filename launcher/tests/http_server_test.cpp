// The server over real loopback sockets.
#include "http_server.hpp"
#include "request_handler.hpp"
#include "test_tree.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

using namespace parcelot;
namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// A server on its own thread; closes and joins on destruction.
struct RunningServer {
    explicit RunningServer(HttpServer::Handler handler = RequestHandler(test::memoryTree(), {}))
        : server(std::move(handler)) {}

    // Members are initialised in this order, and the order is needed: the server must exist and
    // listen before serve() starts on its thread, and the port is read after listen() has run.
    HttpServer server;
    std::optional<Failure> listenFailure = server.listen(); // before serve() starts
    std::future<boost::system::error_code> served = std::async(std::launch::async, [this] { return server.serve(); });
    unsigned short port = server.port();

    ~RunningServer() {
        // close() makes serve() return, and waiting for it keeps the server alive until its thread
        // has left it.
        server.close();
        served.wait();
    }
};

struct Client {
    asio::io_context io;
    tcp::socket socket{io};
    // Kept between reads, since one read from the socket can bring in the start of the next
    // pipelined reply.
    boost::beast::flat_buffer buffer;

    explicit Client(unsigned short port) { socket.connect({asio::ip::address_v4::loopback(), port}); }
    void send(std::string_view bytes) { asio::write(socket, asio::buffer(bytes)); }
    http::response<http::string_body> read(bool head = false) {
        http::response_parser<http::string_body> parser;
        // The parser refuses a body above its limit; this leaves ample room for the module of over
        // 1'000'000 bytes.
        parser.body_limit(16 * 1024 * 1024);
        // A HEAD reply announces a length but sends no body. Without the skip the parser would
        // take the next reply's bytes for it, or wait for more.
        parser.skip(head);
        http::read(socket, buffer, parser);
        return parser.release();
    }
    // True when the server has closed the connection (EOF or reset) with nothing more to read.
    bool closedByServer() {
        char byte;
        boost::system::error_code ec;
        // This blocks until something happens, so a connection wrongly left open shows as a hang.
        // A byte that still arrives makes the result false.
        socket.read_some(asio::buffer(&byte, 1), ec);
        return ec == asio::error::eof || ec == asio::error::connection_reset;
    }
};

// The extra text must be whole header lines, each with its own line end; the last line end here
// closes the header section.
std::string get(std::string_view path, std::string_view extra = "") {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(extra) + "\r\n";
}

bool refuses(unsigned short port) {
    asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect({asio::ip::address_v4::loopback(), port}, ec);
    // Only a refusal counts as proof that nobody listens; other errors give false.
    return ec == asio::error::connection_refused;
}

TEST(HttpServer, KeepAliveAndPipelining) {
    RunningServer running;
    Client client(running.port);
    for (int i = 0; i < 3; ++i) {
        client.send(get("/favicon.svg"));
        auto res = client.read();
        EXPECT_EQ(res.result_int(), 200);
        EXPECT_EQ(res[http::field::content_type], "image/svg+xml");
        EXPECT_FALSE(res[http::field::date].empty());
        EXPECT_TRUE(res.keep_alive());
    }
    // Four requests in one write must be answered in the order sent. The HEAD stands before
    // another request, so a body sent by mistake would spoil the reply after it.
    client.send(get("/") + get("/assets") + "HEAD /sample-label.pdf HTTP/1.1\r\nHost: x\r\n\r\n" + get("/nope"));
    EXPECT_EQ(client.read().result_int(), 200);
    auto redirect = client.read();
    EXPECT_EQ(redirect.result_int(), 301);
    EXPECT_EQ(redirect[http::field::location], "assets/");
    auto head = client.read(true);
    EXPECT_EQ(head.result_int(), 200);
    // The length must be the one a GET would announce.
    EXPECT_EQ(head[http::field::content_length],
              std::to_string(test::memoryTree().open("sample-label.pdf")->data.size()));
    auto missing = client.read();
    EXPECT_EQ(missing.result_int(), 404);
    EXPECT_EQ(missing.body(), "404 page not found\n");
}

TEST(HttpServer, RequestBodiesAreReadAndDropped) {
    RunningServer running;
    Client client(running.port);
    client.send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello");
    // Both ways of marking a body's end are covered. If a body were left unread, its bytes would
    // be parsed as the next request and the replies below would not fit.
    client.send("POST /favicon.svg HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
    client.send(get("/favicon.svg"));
    EXPECT_EQ(client.read().result_int(), 200);
    EXPECT_EQ(client.read()[http::field::content_type], "image/svg+xml");
    EXPECT_EQ(client.read().result_int(), 200);
}

// HTTP/1.0 closes by default and HTTP/1.1 stays open, so each version is asked for the opposite of
// its default. The second 1.0 request leaves the header out and must end the connection.
TEST(HttpServer, Http10ClosesUnlessKeptAlive) {
    RunningServer running;
    Client kept(running.port);
    kept.send("GET /favicon.svg HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    auto first = kept.read();
    EXPECT_EQ(first[http::field::connection], "keep-alive");
    kept.send("GET /favicon.svg HTTP/1.0\r\n\r\n");
    EXPECT_EQ(kept.read().result_int(), 200);
    EXPECT_TRUE(kept.closedByServer());

    Client closing(running.port);
    closing.send(get("/favicon.svg", "Connection: close\r\n"));
    EXPECT_EQ(closing.read()[http::field::connection], "close");
    EXPECT_TRUE(closing.closedByServer());
}

TEST(HttpServer, MalformedRequestGets400AndOthersAreServed) {
    RunningServer running;
    for (const std::string& garbage :
         std::vector<std::string>{"GARBAGE\r\n\r\n", "GET / HTTP/9\r\n\r\n", "GET / HTTP/1.1\r\nBad Header\r\n\r\n",
                                  "GET / HTTP/1.1\r\nAccept: */*\r\n\r\n", // HTTP/1.1 without Host
                                  std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + "\r\n\r\n"}) {
        // A new connection for each case, because the server closes it after the 400. The last
        // case gives its length, 11, since it contains zero bytes.
        Client bad(running.port);
        bad.send(garbage);
        auto res = bad.read();
        EXPECT_EQ(res.result_int(), 400);
        EXPECT_EQ(res.body(), "400 Bad Request\n");
        EXPECT_TRUE(bad.closedByServer());
    }
    Client huge(running.port);
    // A header of 100'000 bytes goes past what the server accepts and must also be answered, not
    // just cut off.
    huge.send("GET / HTTP/1.1\r\nX: " + std::string(100'000, 'a') + "\r\n\r\n");
    EXPECT_EQ(huge.read().result_int(), 400);

    // The bad connections must not have stopped the server for others.
    Client good(running.port);
    good.send(get("/"));
    EXPECT_EQ(good.read().result_int(), 200);
}

// More than the kernel's buffers can hold, asked for at once and read only after a pause: the
// server's writes stop part-way, wait, and resume where they stopped.
TEST(HttpServer, RepliesThatFillTheSendBufferArriveWhole) {
    RunningServer running;
    const std::string& module = test::workerModule();
    const std::string whole = get("/assets/pdf.worker.min-CLrFZWeq.mjs");
    std::string ranges = "Range: bytes=0-0";
    // Ranges of ten bytes start at every 2000th byte, the last being 998000-998009, within the
    // module's more than 1'000'000 bytes. With the first they ask for 4991 bytes, so even with
    // framing the parts stay below the file's size and the reply is a 206.
    for (int i = 1; i < 500; ++i) ranges += "," + std::to_string(i * 2000) + "-" + std::to_string(i * 2000 + 9);
    Client client(running.port);
    client.send(whole + whole + whole + whole + get("/assets/pdf.worker.min-CLrFZWeq.mjs", ranges + "\r\n"));
    // Nothing is read meanwhile, so the server has time to fill the buffers and stall.
    std::this_thread::sleep_for(200ms);

    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both large bodies on a failure.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(client.read().body() == module) << "whole module " << i;
    auto parts = client.read();
    ASSERT_EQ(parts.result_int(), 206);
    const std::string type(parts[http::field::content_type]);
    // The 9 skips "boundary=" itself. In the body each delimiter is the boundary with two dashes
    // in front.
    const std::string delimiter = "--" + type.substr(type.find("boundary=") + 9);
    const std::string& body = parts.body();
    int seen = 0;
    for (std::size_t at = body.find(delimiter); at != std::string::npos; at = body.find(delimiter, at + 1)) {
        const std::size_t header = at + delimiter.size();
        if (body.compare(header, 2, "--") == 0) break; // the closing delimiter
        // The 21 is the length of the searched text, which leaves the position at the first
        // number; stoul then stops at the dash.
        const std::size_t range = body.find("Content-Range: bytes ", header) + 21;
        const std::size_t first = std::stoul(body.substr(range));
        const std::size_t last = std::stoul(body.substr(body.find('-', range) + 1));
        const std::size_t data = body.find("\r\n\r\n", header) + 4;
        // The last position is inclusive: 2000-2009 is 10 bytes.
        EXPECT_EQ(body.substr(data, last - first + 1), module.substr(first, last - first + 1)) << "part " << seen;
        ++seen;
    }
    // The loop also ends quietly when parts are missing, so the count is what proves that all
    // came.
    EXPECT_EQ(seen, 500);
}

TEST(HttpServer, ManyConcurrentConnections) {
    RunningServer running;
    constexpr int connections = 200;
    std::vector<std::unique_ptr<Client>> clients;
    // All 200 connections are open, and all requests sent, before the first reply is read.
    for (int i = 0; i < connections; ++i) clients.push_back(std::make_unique<Client>(running.port));
    for (auto& c : clients) c->send(get("/assets/pdf.worker.min-CLrFZWeq.mjs"));
    std::vector<std::future<bool>> results;
    for (int t = 0; t < 8; ++t) {
        // Each of the 8 readers takes every eighth client: t = 3 reads 3, 11, 19 and so on, so no
        // client is shared between threads. t is captured by value because the loop goes on
        // changing it.
        results.push_back(std::async(std::launch::async, [&, t] {
            bool all = true;
            for (int i = t; i < connections; i += 8) {
                auto res = clients[i]->read();
                all = all && res.result_int() == 200 && res.body() == test::workerModule();
            }
            return all;
        }));
    }
    for (auto& r : results) EXPECT_TRUE(r.get());
}

TEST(HttpServer, CloseCutsIdleAndBusyConnectionsAndFreesThePort) {
    // Held by pointer so that the server can be destroyed while its clients are still connected.
    auto running = std::make_unique<RunningServer>();
    const unsigned short port = running->port;
    Client idle(port);
    idle.send(get("/favicon.svg"));
    idle.read();
    Client busy(port);
    // More than kernel buffers can hold, so the server is still writing when it closes.
    std::string many;
    for (int i = 0; i < 20; ++i) many += get("/assets/pdf.worker.min-CLrFZWeq.mjs");
    busy.send(many);
    char start[64];
    // Having 64 bytes in hand shows that the reply has begun before the server is closed.
    asio::read(busy.socket, asio::buffer(start)); // the transfer is under way; stop reading
    Client fresh(port);                           // accepted, never sends a request

    // Destroyed on another thread, so that a close() that hangs is reported after 30 seconds
    // instead of blocking right here.
    auto closed = std::async(std::launch::async, [&] { running.reset(); });
    ASSERT_EQ(closed.wait_for(30s), std::future_status::ready) << "close() must not wait for clients";

    EXPECT_TRUE(idle.closedByServer());
    EXPECT_TRUE(fresh.closedByServer());
    std::size_t received = 0;
    boost::system::error_code ec;
    char chunk[65536];
    while (!ec) received += busy.socket.read_some(asio::buffer(chunk), ec);
    // Bytes already in the kernel's buffers may still arrive, so the check is only that fewer came
    // than the 20 copies asked for.
    EXPECT_LT(received, 20 * test::workerModule().size()) << "the transfer was cut short";
    EXPECT_TRUE(refuses(port));
}

TEST(HttpServer, CloseBeforeServeAndTwice) {
    HttpServer server{RequestHandler(test::memoryTree(), {})};
    // serve() must return at once here; blocking would hang the test.
    EXPECT_EQ(server.serve(), asio::error::operation_aborted) << "nothing to serve before listen()";
    ASSERT_FALSE(server.listen());
    const unsigned short port = server.port();
    server.close();
    EXPECT_EQ(server.serve(), asio::error::operation_aborted);
    EXPECT_TRUE(refuses(port)) << "closing before serving lets go of the port";
    // A second close() must be accepted as well.
    server.close();
}

} // namespace

TEST(HttpServer, AHandlerThatThrowsEndsOnlyItsConnection) {
    RequestHandler files(test::memoryTree(), {});
    // The lambda holds "files" by reference; it is declared before the server and so outlives it.
    auto running = std::make_unique<RunningServer>([&](const Request& request) -> Reply {
        if (request.target == "/throw") throw std::runtime_error("injected");
        return files(request);
    });
    const unsigned short port = running->port;
    Client failing(port);
    failing.send(get("/throw"));
    // True only if no byte of a reply came first: the failed request gets a closed connection, not
    // an error page.
    EXPECT_TRUE(failing.closedByServer());
    Client good(port);
    good.send(get("/"));
    EXPECT_EQ(good.read().result_int(), 200);

    // If the failed session were still counted as open, closing could wait for it for ever.
    auto closed = std::async(std::launch::async, [&] { running.reset(); });
    EXPECT_EQ(closed.wait_for(30s), std::future_status::ready) << "the failed session left the open set";
}

TEST(HttpServer, RangeNotSatisfiableUsesTheCurrentReasonPhrase) {
    RunningServer running;
    Client client(running.port);
    // The range starts far past the end of the small icon, so nothing overlaps.
    client.send(get("/favicon.svg", "Range: bytes=999999-\r\n"));
    auto res = client.read();
    EXPECT_EQ(res.result_int(), 416);
    EXPECT_EQ(res.reason(), "Range Not Satisfiable");
}

// Resident memory of this process in bytes.
std::size_t residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The substr drops the 6 characters of "VmRSS:"; stoul skips the blanks after it and stops
        // before the unit. The value is in kB, hence the factor 1024. If the line is not found the
        // result is 0.
        if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6)) * 1024;
    }
    return 0;
}

// Clients that ask for thousands of small ranges of the large module and never read: each reply
// is sent part by part from the tree and is never larger than the file, so memory stays bounded.
TEST(HttpServer, ManyRangesToClientsThatDoNotReadKeepMemoryBounded) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine";
#endif
    RunningServer running;
    // One-byte suffixes, each adding a part's framing for one byte of data; and single bytes all
    // over the file, which fit within its size.
    std::string suffixes = "Range: bytes=-1";
    while (suffixes.size() < 63'000) suffixes += ",-1";
    std::string bytes = "Range: bytes=";
    // Stepping by 2 gives 0-0, 2-2, 4-4, so that no two ranges touch.
    for (int i = 0; bytes.size() < 63'000; i += 2)
        bytes += (i ? "," : "") + std::to_string(i) + "-" + std::to_string(i);
    const std::size_t before = residentBytes();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 50; ++i) {
        clients.push_back(std::make_unique<Client>(running.port));
        // Even clients send the single bytes and odd ones the suffixes, 25 of each.
        clients.back()->send(get("/assets/pdf.worker.min-CLrFZWeq.mjs", (i % 2 ? suffixes : bytes) + "\r\n"));
    }
    // Let the server read every request and fill the sockets' buffers.
    std::size_t now = residentBytes();
    // Waits for five samples in a row without growth, 100 ms apart; a rise starts the count again.
    // "now" keeps the highest sample, so a later drop does not hide the peak.
    for (int settled = 0; settled < 5; std::this_thread::sleep_for(100ms)) {
        const std::size_t next = residentBytes();
        settled = next <= now ? settled + 1 : 0;
        now = std::max(now, next);
    }
    // The min keeps the unsigned subtraction from wrapping if memory shrank. The limit is
    // 41'943'040 bytes, while one copy of the module for each of the 50 clients would take over
    // 50'000'000, so copying the file per reply fails the test.
    EXPECT_LT(now - std::min(now, before), 40u << 20) << "grew by " << ((now - before) >> 20) << " MB";
}

#include "http_server.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>

#include "listener.hpp"
#include "platform/platform.hpp"

#include <array>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <thread>
#include <vector>

namespace parcelot {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;
using Strand = asio::strand<asio::io_context::executor_type>;
constexpr auto tuple_awaitable = asio::as_tuple(asio::use_awaitable);

namespace {

struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket; // its executor is the connection's own strand
};

const char* reasonPhrase(unsigned status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 412: return "Precondition Failed";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Unknown";
    }
}

// The Date header value, formatted once per second per thread.
const std::string& httpDate() {
    thread_local std::time_t cachedSecond = 0;
    thread_local std::string cached;
    std::time_t now = std::time(nullptr);
    if (now != cachedSecond) {
        std::tm utc{};
#ifdef _WIN32
        gmtime_s(&utc, &now);
#else
        gmtime_r(&now, &utc);
#endif
        char text[64];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
        cached = text;
        cachedSecond = now;
    }
    return cached;
}

// The status line and headers of a framed reply, with the connection's own headers added.
std::string serializeHead(const Reply& reply, bool keepAlive, bool http10) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    head += "Date: " + httpDate() + "\r\n";
    if (!keepAlive) {
        head += "Connection: close\r\n";
    } else if (http10) {
        head += "Connection: keep-alive\r\n";
    }
    return head + "\r\n";
}

// Writes every byte of `buffers` (which it consumes). On POSIX each write goes straight to the
// socket while the send buffer takes data, and only a full buffer waits on the event loop: one
// system call per send-buffer's worth, with no handler hop in between. Windows' completion ports
// already take a whole batch in one overlapped send.
asio::awaitable<error_code> writeAll(tcp::socket& socket, std::vector<asio::const_buffer>& buffers) {
#ifdef _WIN32
    auto [ec, n] = co_await asio::async_write(socket, buffers, tuple_awaitable);
    co_return ec;
#else
    error_code ec;
    if (!socket.non_blocking()) socket.non_blocking(true, ec); // once per connection
    if (ec) co_return ec;
    std::size_t first = 0;
    while (first < buffers.size()) {
        std::size_t n = socket.write_some(std::span(buffers).subspan(first), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            auto [waited] = co_await socket.async_wait(tcp::socket::wait_write, tuple_awaitable);
            if (waited) co_return waited;
            continue;
        }
        if (ec == asio::error::interrupted) continue;
        if (ec) co_return ec;
        // Drop what went out: whole buffers, then the start of the next.
        while (first < buffers.size() && n >= buffers[first].size()) n -= buffers[first++].size();
        if (first < buffers.size()) buffers[first] += n;
    }
    co_return error_code{};
#endif
}

} // namespace

// Connections are spread over event loops, one per serving thread, and each stays on its loop:
// its work never hands over between threads. The first loop also runs the acceptor.
struct HttpServer::State {
    using Loop = asio::io_context;
    using KeepRunning = asio::executor_work_guard<Loop::executor_type>;

    Handler handler;
    Loop io;
    tcp::acceptor acceptor{io};
    Strand acceptStrand = asio::make_strand(io);
    std::vector<std::unique_ptr<Loop>> otherLoops;
    std::vector<KeepRunning> keepRunning; // the other loops run, idle or not, until close()
    std::size_t nextLoop = 0;
    std::mutex mutex;
    bool closing = false;
    bool serving = false;
    std::set<std::shared_ptr<Connection>> connections;
    std::condition_variable connectionsGone; // signalled when the last connection leaves the set
    std::promise<void> acceptDone;
    error_code acceptResult;
    // The accept loop's pause after a failed accept; close() cancels it so that it need not wait.
    std::optional<asio::steady_timer> acceptPause;

    // Ends a session however it ends, a thrown exception included: the socket is closed and the
    // connection leaves the open set, so that close() never waits for it.
    struct SessionEnd {
        std::shared_ptr<State> state;
        std::shared_ptr<Connection> conn;
        ~SessionEnd();
    };

    asio::awaitable<void> acceptLoop(std::shared_ptr<State> self);
    asio::awaitable<void> session(std::shared_ptr<State> self, std::shared_ptr<Connection> conn);
};

asio::awaitable<void> HttpServer::State::acceptLoop(std::shared_ptr<State> self) {
    auto delay = std::chrono::milliseconds(5);
    while (true) {
        Loop& loop = nextLoop == 0 ? io : *otherLoops[nextLoop - 1];
        nextLoop = (nextLoop + 1) % (otherLoops.size() + 1);
        auto [ec, socket] = co_await acceptor.async_accept(loop, tuple_awaitable);
        if (ec) {
            {
                std::lock_guard lock(mutex);
                if (closing) {
                    acceptResult = asio::error::operation_aborted;
                    co_return;
                }
            }
            // Only closing ends the loop. Anything else, from a full descriptor table to a
            // firewall's refusal or a connection that died in the queue, passes: wait a little
            // (longer each time in a row) and accept again.
            acceptPause.emplace(co_await asio::this_coro::executor, delay);
            co_await acceptPause->async_wait(tuple_awaitable);
            acceptPause.reset();
            delay = std::min(delay * 2, std::chrono::milliseconds(1000));
            continue;
        }
        delay = std::chrono::milliseconds(5);
        error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored); // replies are written whole; no need to wait
        auto conn = std::make_shared<Connection>(std::move(socket));
        {
            std::lock_guard lock(mutex);
            connections.insert(conn);
        }
        asio::co_spawn(conn->socket.get_executor(), session(self, conn), [](std::exception_ptr failure) {
            if (!failure) return;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                platform::reportError(std::string("a connection failed: ") + e.what());
            } catch (...) {
                platform::reportError("a connection failed");
            }
        });
    }
}

// `self` keeps the server state alive for as long as the session runs.
asio::awaitable<void> HttpServer::State::session(std::shared_ptr<State> self, std::shared_ptr<Connection> conn) {
    SessionEnd end{self, conn};
    auto& socket = conn->socket;
    boost::beast::flat_buffer buffer;
    std::array<char, 16 * 1024> scratch;

    // Writes the head and then the body's pieces, a batch of them per gathered write.
    auto send = [&](const Reply& reply, const std::string& head) -> asio::awaitable<error_code> {
        BodyPieces pieces(reply);
        std::vector<asio::const_buffer> buffers{asio::buffer(head)};
        while (true) {
            for (auto piece : pieces.next()) buffers.push_back(asio::buffer(piece));
            if (buffers.empty()) co_return error_code{};
            if (auto ec = co_await writeAll(socket, buffers)) co_return ec;
            buffers.clear();
        }
    };
    auto sendBadRequest = [&]() -> asio::awaitable<void> {
        const Reply reply = plainTextReply(400, "400 Bad Request");
        co_await send(reply, serializeHead(reply, false, false));
    };

    while (true) {
        http::request_parser<http::buffer_body> parser;
        parser.header_limit(64 * 1024);
        parser.body_limit(boost::none); // the body is read and dropped, never stored

        auto [ec, n] = co_await http::async_read_header(socket, buffer, parser, tuple_awaitable);
        if (ec) {
            if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
                ec != http::error::end_of_stream && ec != http::error::partial_message) {
                co_await sendBadRequest();
            }
            break;
        }
        auto& message = parser.get();
        if (message.version() >= 11 && message.find(http::field::host) == message.end()) {
            co_await sendBadRequest(); // HTTP/1.1 requires the Host header
            break;
        }
        if (!parser.is_done() && boost::beast::iequals(message[http::field::expect], "100-continue")) {
            static const std::string_view proceed = "HTTP/1.1 100 Continue\r\n\r\n";
            auto [wec, wn] = co_await asio::async_write(socket, asio::buffer(proceed), tuple_awaitable);
            if (wec) break;
        }
        bool readFailed = false;
        while (!parser.is_done()) {
            message.body().data = scratch.data();
            message.body().size = scratch.size();
            auto [bec, bn] = co_await http::async_read(socket, buffer, parser, tuple_awaitable);
            if (bec == http::error::need_buffer) continue;
            if (bec) {
                if (bec.category() == http::make_error_code(http::error::bad_target).category() &&
                    bec != http::error::partial_message) {
                    co_await sendBadRequest();
                }
                readFailed = true;
                break;
            }
        }
        if (readFailed) break;

        Request request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        for (const auto& field : message) {
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        const bool keepAlive = message.keep_alive();
        Reply reply = handler(request);
        frameContentLength(reply);
        std::string head = serializeHead(reply, keepAlive, message.version() == 10);
        if (co_await send(reply, head) || !keepAlive) break;
    }
}

HttpServer::State::SessionEnd::~SessionEnd() {
    error_code ignored;
    conn->socket.shutdown(tcp::socket::shutdown_send, ignored);
    conn->socket.close(ignored);
    std::lock_guard lock(state->mutex);
    state->connections.erase(conn);
    if (state->connections.empty()) state->connectionsGone.notify_all();
}

HttpServer::HttpServer(Handler handler) : state_(std::make_shared<State>()) { state_->handler = std::move(handler); }

HttpServer::~HttpServer() = default;

std::optional<Failure> HttpServer::listen(unsigned short port) { return listenOnLoopback(state_->acceptor, port); }

unsigned short HttpServer::port() const {
    error_code ec;
    return state_->acceptor.local_endpoint(ec).port();
}

error_code HttpServer::serve() {
    auto state = state_;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
    {
        std::lock_guard lock(state->mutex);
        if (state->closing || state->serving || !state->acceptor.is_open()) return asio::error::operation_aborted;
        state->serving = true;
        for (unsigned i = 1; i < threads; ++i) {
            state->otherLoops.push_back(std::make_unique<State::Loop>(1));
            state->keepRunning.push_back(asio::make_work_guard(*state->otherLoops.back()));
        }
    }
    asio::co_spawn(state->acceptStrand, state->acceptLoop(state),
                   [state](std::exception_ptr) { state->acceptDone.set_value(); });

    std::vector<std::thread> workers;
    for (auto& loop : state->otherLoops) workers.emplace_back([&loop] { loop->run(); });
    state->io.run();
    for (auto& worker : workers) worker.join();
    return state->acceptResult;
}

void HttpServer::close() {
    auto state = state_;
    std::future<void> acceptDone;
    {
        std::lock_guard lock(state->mutex);
        if (state->closing) return;
        state->closing = true;
        if (!state->serving) {
            error_code ignored;
            state->acceptor.close(ignored);
            return;
        }
        acceptDone = state->acceptDone.get_future();
    }
    asio::post(state->acceptStrand, [state] {
        error_code ignored;
        state->acceptor.close(ignored);
        if (state->acceptPause) state->acceptPause->cancel();
    });
    acceptDone.wait();

    // Each session leaves the set as its last step, so an empty set means every connection is
    // closed. A session that is already ending when its shutdown is posted leaves by itself; the
    // wait holds even if the io_context runs out of work before a posted shutdown runs.
    std::unique_lock lock(state->mutex);
    for (const auto& conn : state->connections) {
        asio::post(conn->socket.get_executor(), [conn] {
            error_code ignored;
            // Pending operations end now: on Windows a send to a reader that has stopped reading
            // is not aborted by shutting the socket down or closing it, only by cancelling it.
            conn->socket.cancel(ignored);
            conn->socket.shutdown(tcp::socket::shutdown_both, ignored);
            conn->socket.close(ignored);
        });
    }
    state->connectionsGone.wait(lock, [&] { return state->connections.empty(); });
    state->keepRunning.clear(); // the other loops end once idle
}

} // namespace parcelot

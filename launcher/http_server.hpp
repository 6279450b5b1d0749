#pragma once
// An HTTP/1.1 server on the loopback address. It owns its event loop, its listening socket and
// its connections; every connection runs as a task of its own, and there are no time-outs.
// close() may be called from another thread while serve() runs.

#include "failure.hpp"
#include "reply.hpp"

#include <boost/system/error_code.hpp>
#include <functional>
#include <memory>
#include <optional>

namespace parcelot {

class HttpServer {
  public:
    using Handler = std::function<Reply(const Request&)>;

    explicit HttpServer(Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens the listening socket on 127.0.0.1 at `port` (0: the operating system chooses).
    std::optional<Failure> listen(unsigned short port = 0);
    // The port listened on (0 before listen()).
    unsigned short port() const;

    // Accepts and serves until close() is called, then returns once every connection task has
    // finished; operation_aborted at once when there is nothing to serve.
    boost::system::error_code serve();

    // Stops accepting, waits until the accept loop has let go of the listener, then cuts every
    // open connection at once, replies in flight included, and returns once none is left.
    void close();

    struct State;

  private:
    std::shared_ptr<State> state_;
};

} // namespace parcelot

#pragma once
// An HTTP/1.1 server over a listener it is given. Every connection runs as a task of its own;
// there are no time-outs. close() may be called from another thread while serve() runs.

#include "listener.hpp"
#include "reply.hpp"

#include <functional>
#include <memory>

namespace parcelot {

class HttpServer {
  public:
    using Handler = std::function<Reply(const Request&)>;

    explicit HttpServer(Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Accepts and serves until the listener fails or close() is called; then returns what ended
    // the accept loop, once every connection task has finished.
    boost::system::error_code serve(Listener& listener);

    // Stops accepting, waits until the accept loop has let go of the listener, then cuts every
    // open connection at once, replies in flight included, and returns once none is left.
    void close();

  private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace parcelot

/*
 * Opens a loopback listener in steps, each taken only if the one before succeeded, so ec keeps the
 * first error.
 */
#include "listener.hpp"

namespace parcelot {

namespace asio = boost::asio;
using asio::ip::tcp;

std::optional<Failure> listenOnLoopback(tcp::acceptor& acceptor, unsigned short port) {
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    boost::system::error_code ec;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        // A separate code keeps the result of close() from overwriting the error about to be
        // reported.
        boost::system::error_code ignored;
        acceptor.close(ignored);
        return failure("listen tcp 127.0.0.1:" + std::to_string(port), ec);
    }
    return std::nullopt;
}

} // namespace parcelot

#include "listener.hpp"

namespace parcelot {

namespace asio = boost::asio;
using asio::ip::tcp;

unsigned short Listener::port() const {
    boost::system::error_code ec;
    return acceptor.local_endpoint(ec).port();
}

Outcome<std::unique_ptr<Listener>> openLoopbackListener(unsigned short port) {
    auto listener = std::make_unique<Listener>();
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    const std::string context = "listen tcp 127.0.0.1:" + std::to_string(port);
    boost::system::error_code ec;
    listener->acceptor.open(endpoint.protocol(), ec);
    if (!ec) listener->acceptor.bind(endpoint, ec);
    if (!ec) listener->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return failure(context, ec);
    return listener;
}

} // namespace parcelot

#pragma once
// Opening a TCP listener on the IPv4 loopback address.

#include "failure.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <optional>

namespace parcelot {

// Opens, binds and listens `acceptor` on 127.0.0.1 at `port` (0: the operating system chooses).
std::optional<Failure> listenOnLoopback(boost::asio::ip::tcp::acceptor& acceptor, unsigned short port = 0);

} // namespace parcelot

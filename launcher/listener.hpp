#pragma once
// A TCP listener on the IPv4 loopback address, bound and listening once opened.

#include "failure.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>

namespace parcelot {

struct Listener {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor{io};

    unsigned short port() const;
};

// Opens 127.0.0.1 at `port` (0: the operating system chooses).
Outcome<std::unique_ptr<Listener>> openLoopbackListener(unsigned short port = 0);

} // namespace parcelot

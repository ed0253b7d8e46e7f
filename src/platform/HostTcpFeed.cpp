/*
 * Accepts clients on the loopback address and queues the message lines they send. The constructor
 * opens the acceptor, requests the first accept and starts one thread that runs the io_context.
 * All handlers run on that thread, so sessions need no locks of their own; the queue and the
 * atomic client count are what other threads share with it. A session goes from read() to onRead()
 * to readWhenRoom() and round again until its connection ends, while poll() drains the queue.
 */
#include "platform/HostTcpFeed.h"

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>  // before Boost.Asio 1.74, whose coroutine header uses std::exchange without it

#include <boost/asio.hpp>

#include "platform/HostFeedLines.h"
#include "platform/Log.h"

namespace platform {

namespace asio = boost::asio;
using asio::ip::tcp;

struct HostTcpFeed::Impl {
    // Declared first and so destroyed last: the acceptor depends on it, and sessions held by
    // pending handlers are freed with it. By then the queue is gone, so a session's destruction
    // must not use it.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    HostLineQueue queue;
    std::atomic<std::size_t> clients{0};
    std::uint16_t port = 0;
    std::thread thread;

    // One connected client; it keeps itself alive through its pending read.
    struct Session : std::enable_shared_from_this<Session> {
        Session(Impl& owner, tcp::socket s, std::string peer)
            : impl(owner),
              socket(std::move(s)),
              retry(owner.io),
              lines(owner.queue, "tcp " + peer),
              peer(std::move(peer)) {}

        void read() {
            // The captured self keeps the buffer alive until the read completes.
            // shared_from_this() needs an owning shared_ptr, so the first read() must follow
            // make_shared and cannot move into the constructor.
            socket.async_read_some(asio::buffer(buffer),
                                   [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                                       self->onRead(ec, n);
                                   });
        }

        // While the app has many lines to take, the client is not read: its writes wait, nothing is dropped.
        void readWhenRoom() {
            if (!impl.queue.busy()) {
                read();
                return;
            }
            // A timer instead of the queue's blocking waitForRoom(), which would hold up the only
            // thread and with it the other clients and new connections.
            retry.expires_after(std::chrono::milliseconds(10));
            retry.async_wait([self = shared_from_this()](boost::system::error_code ec) {
                if (!ec) {
                    self->readWhenRoom();
                }
            });
        }

        void onRead(boost::system::error_code ec, std::size_t n) {
            if (n > 0) {
                lines.feed(std::string_view(buffer.data(), n));
            }
            if (!ec) {
                readWhenRoom();
                return;
            }
            if (ec == asio::error::operation_aborted) {
                return;  // the feed is shutting down
            }
            // Runs after a normal close and after a failure alike, so a last line without '\n' is
            // still parsed.
            lines.finish();
            if (ec != asio::error::eof) {
                Log::error("host feed tcp: connection from " + peer + " failed: " + ec.message());
            }
            Log::info("host feed tcp: " + peer + " disconnected");
            // No new read or timer is started on this path, so the session and its socket are
            // freed once the handler lets go of self.
            impl.clients--;
        }

        Impl& impl;
        tcp::socket socket;
        asio::steady_timer retry;
        HostFeedLines lines;
        // Must stay declared after `lines`: members are initialised in this order, and `lines` has
        // to read the constructor's argument before it is moved into this one.
        std::string peer;
        std::array<char, 4096> buffer{};
    };

    void accept() {
        acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted) {
                return;
            }
            if (ec) {
                Log::error("host feed tcp: cannot accept a connection: " + ec.message());
            } else {
                // The client may already be gone; with an error code the lookup does not throw out
                // of the handler.
                boost::system::error_code peerError;
                const auto remote = socket.remote_endpoint(peerError);
                const std::string peer =
                    peerError ? std::string("a client")
                              : remote.address().to_string() + ":" + std::to_string(remote.port());
                clients++;
                Log::info("host feed tcp: " + peer + " connected");
                std::make_shared<Session>(*this, std::move(socket), peer)->read();
            }
            // Asks for the next client after a success and after an error; without it the feed
            // would take a single connection. async_accept returns at once, so this does not nest.
            accept();
        });
    }
};

HostTcpFeed::HostTcpFeed(std::uint16_t port) : impl_(std::make_unique<Impl>()) {
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    boost::system::error_code ec;
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        // Lets a restarted app bind the port while old connections are still in TIME_WAIT.
        impl_->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    }
    if (!ec) {
        impl_->acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        throw HostError("host feed tcp: cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                        ec.message() + " (choose another port, or 0 for any free one)");
    }
    // For port 0 the system chooses the number at bind, so the real one is read back from the
    // socket.
    impl_->port = impl_->acceptor.local_endpoint().port();
    Log::info("host feed tcp: listening on 127.0.0.1:" + std::to_string(impl_->port));
    // Must come before the thread starts: io.run() returns as soon as no work is pending, and this
    // accept is its first work.
    impl_->accept();
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

HostTcpFeed::~HostTcpFeed() {
    // stop() makes run() return without waiting for pending reads. The join must follow before
    // impl_ is destroyed, since the thread uses it and destroying a joinable std::thread
    // terminates the program.
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t HostTcpFeed::port() const {
    return impl_->port;
}

std::size_t HostTcpFeed::clients() const {
    return impl_->clients.load();
}

void HostTcpFeed::poll(double, std::vector<HostMessage>& out) {
    for (HostMessage& message : impl_->queue.drain()) {
        out.push_back(std::move(message));
    }
}

}  // namespace platform

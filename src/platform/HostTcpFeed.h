#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/HostMessageSource.h"

namespace platform {

// Host messages from a positioning service over TCP on the loopback address (127.0.0.1 only), one line
// each in the grammar of HostLine.h. Clients may come and go, one after another or side by side; each
// client's lines arrive in order. Malformed lines and lines over 4 KiB are refused with a log line and the
// client stays connected. Nothing is sent back.
//
// The socket is served on a thread of its own that only queues parsed lines; poll() hands them over on
// the main thread.
class HostTcpFeed : public HostMessageSource {
public:
    // Listens on 127.0.0.1:`port` (0: a free port, see port()). Throws HostError when the port is taken.
    explicit HostTcpFeed(std::uint16_t port);
    ~HostTcpFeed() override;
    HostTcpFeed(const HostTcpFeed&) = delete;
    HostTcpFeed& operator=(const HostTcpFeed&) = delete;

    std::uint16_t port() const;
    // Clients connected now.
    std::size_t clients() const;

    void poll(double now, std::vector<HostMessage>& out) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

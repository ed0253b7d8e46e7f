/*
 * Sends HTTP POSTs over one kept-open loopback socket and reads replies whose size is given by
 * Content-Length. A post builds the request text and hands it to an exchange, which connects if no
 * socket is open, writes the whole request and reads until header block and body are in. When that
 * fails, the socket is dropped and the request goes out once more on a new one. The socket and the
 * receive buffer belong to the object, so one client serves one thread at a time.
 */
#include "LoadClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace servicebench {

namespace {

constexpr size_t kReadSize = 256 * 1024;

// The value of a header in a reply's header block (names compared without case); -1 when absent.
long long headerNumber(std::string_view head, std::string_view name) {
    size_t at = 0;
    // The search begins at the first line end, so the status line is not taken for a header.
    while ((at = head.find("\r\n", at)) != std::string_view::npos) {
        at += 2;
        // The size test keeps the index inside the block, and the colon must follow the name at
        // once, so a longer header name with the same beginning does not match.
        if (head.size() - at > name.size() && head[at + name.size()] == ':' &&
            std::equal(name.begin(), name.end(), head.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
            // The copy gives atoll a terminated string; from " 512\r\n" it skips the space and
            // stops at the line end, giving 512.
            return std::atoll(std::string(head.substr(at + name.size() + 1, 20)).c_str());
        }
    }
    return -1;
}

}  // namespace

LoadClient::LoadClient(int port) : port_(port) {
    buffer_.reserve(kReadSize);
}

LoadClient::~LoadClient() {
    if (socket_ >= 0) {
        close(socket_);
    }
}

bool LoadClient::connectOnce() {
    if (socket_ >= 0) {
        return true;
    }
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    if (socket_ < 0) {
        return false;
    }
    int yes = 1;
    // Without this, small writes may be held back until earlier data is acknowledged, and that
    // wait would appear in the latencies.
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(socket_);
        // -1 means no socket; left at the closed number, the next call would take it for an open
        // connection.
        socket_ = -1;
        return false;
    }
    return true;
}

bool LoadClient::exchange(const std::string& request, int& status, std::string& reply) {
    if (!connectOnce()) {
        return false;
    }
    for (size_t sent = 0; sent < request.size();) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that ends the process.
        ssize_t n = send(socket_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    buffer_.clear();
    size_t headEnd = std::string::npos;
    long long length = -1;
    char chunk[kReadSize];
    // The length is read only once headEnd is set, and by then it is known not to be negative, so
    // the cast does not see -1.
    while (headEnd == std::string::npos || buffer_.size() < headEnd + static_cast<size_t>(length)) {
        ssize_t n = recv(socket_, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
        if (headEnd == std::string::npos) {
            // The whole buffer is searched again after each read, so a blank line split between
            // two reads is found.
            size_t end = buffer_.find("\r\n\r\n");
            if (end == std::string::npos) {
                continue;
            }
            headEnd = end + 4;
            length = headerNumber(std::string_view(buffer_).substr(0, headEnd), "Content-Length");
            if (length < 0 || buffer_.compare(0, 9, "HTTP/1.1 ") != 0) {
                return false;  // only replies with a length are read here
            }
            // The code starts after the 9 characters of "HTTP/1.1 "; "HTTP/1.1 200 OK" gives 200.
            status = std::atoi(buffer_.c_str() + 9);
        }
    }
    reply.assign(buffer_, headEnd, static_cast<size_t>(length));
    return true;
}

bool LoadClient::post(std::string_view path, long long userId, std::string_view body, int& status,
                      std::string& reply) {
    std::string request = "POST ";
    request.append(path).append(" HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    request.append("Content-Type: application/json;charset=utf-8\r\nAPPUSERID: ");
    request.append(std::to_string(userId)).append("\r\nContent-Length: ");
    request.append(std::to_string(body.size())).append("\r\n\r\n").append(body);
    if (exchange(request, status, reply)) {
        return true;
    }
    // The service closed a kept-alive connection: once more on a new one.
    if (socket_ >= 0) {
        // A failed exchange leaves its socket open, and connectOnce would use it again unless it
        // is closed and reset here.
        close(socket_);
        socket_ = -1;
    }
    return exchange(request, status, reply);
}

}  // namespace servicebench

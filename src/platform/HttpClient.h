#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/HttpReply.h"

namespace platform {

namespace detail {
struct HttpCore;
struct HttpTransferState;
}  // namespace detail

// Handle of one transfer in flight; destroying or cancelling it before it finishes aborts the transfer.
class HttpTransfer {
public:
    HttpTransfer() = default;
    ~HttpTransfer();
    HttpTransfer(HttpTransfer&& other) noexcept;
    HttpTransfer& operator=(HttpTransfer&& other) noexcept;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // True once the reply is complete (or the transfer failed or was cancelled).
    bool done() const;
    // The reply; meaningful once done() is true.
    const HttpReply& reply() const;
    // Aborts an unfinished transfer; done() becomes true with reply().cancelled set.
    void cancel();
    bool valid() const { return state_ != nullptr; }

private:
    friend class HttpClient;
    HttpTransfer(std::shared_ptr<detail::HttpCore> core, std::shared_ptr<detail::HttpTransferState> state);

    std::shared_ptr<detail::HttpCore> core_;
    std::shared_ptr<detail::HttpTransferState> state_;
};

// Non-blocking HTTP(S) client on libcurl's multi interface; transfers advance only inside poll(),
// which the frame loop calls once per frame, so replies are seen on the calling thread.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The app-wide client that the frame loop polls.
    static HttpClient& shared();

    void setOptions(HttpOptions options);
    const HttpOptions& options() const;

    // POST of a raw body with extra request headers, under the client's options or the given ones.
    HttpTransfer post(const std::string& url, std::string body, const HttpHeaders& headers = {});
    HttpTransfer post(const std::string& url, std::string body, const HttpHeaders& headers,
                      const HttpOptions& options);
    // GET of the body as bytes (pictures); follows a few redirects.
    HttpTransfer get(const std::string& url, const HttpHeaders& headers = {});
    HttpTransfer get(const std::string& url, const HttpHeaders& headers, const HttpOptions& options);

    // Advances every transfer without waiting and completes the finished ones.
    void poll();
    // Polls unless this frame was already polled: every waiter may call it, the work is done once.
    // A frame number that stops advancing (another scene's clock) still polls every 20 ms.
    void pollForFrame(uint64_t frame);
    // Sleeps until a transfer in flight has socket activity or a curl timer is due, at most `limit`;
    // returns at once when nothing is in flight. For callers without a frame loop (tools, benchmarks),
    // so that waiting for a reply costs no CPU; the frame thread never waits here.
    void wait(std::chrono::milliseconds limit);
    // Number of transfers not yet finished.
    size_t inFlight() const;

private:
    HttpTransfer start(const std::string& url, bool isPost, std::string body, const HttpHeaders& headers,
                       const HttpOptions& options);

    std::shared_ptr<detail::HttpCore> core_;
    HttpOptions options_;
    uint64_t lastPolledFrame_ = 0;
    bool polledAnyFrame_ = false;
    std::chrono::steady_clock::time_point lastPollTime_{};
};

}  // namespace platform

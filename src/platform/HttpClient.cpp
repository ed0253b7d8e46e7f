/*
 * Runs HTTP transfers on one curl multi handle without blocking. A request builds a transfer
 * state, registers it with curl and in the core's active map, and returns an HttpTransfer sharing
 * both core and state. poll() lets curl move the data through the body and header callbacks, then
 * completes finished transfers by filling in the reply and freeing the curl handles. Completion,
 * cancellation and failure to start all end with the state marked done, after which the reply no
 * longer changes. Nothing here locks the shared map, so a client and its transfers belong on one
 * thread.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"

namespace platform {

namespace detail {

// Everything curl points into during a transfer. It is held by shared_ptr, so the addresses given
// to curl stay fixed while the HttpTransfer handle moves, and the entry in the active map keeps it
// alive while curl may still write to it.
struct HttpTransferState {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string upload;      // kept alive for the whole transfer: curl reads it in place
    std::string statusLine;  // last "HTTP/..." line seen, used as error text for 4xx/5xx
    char errorBuffer[CURL_ERROR_SIZE] = {};
    size_t maxReplyBytes = 0;
    // Set by onBody so that complete() can tell an oversized reply from other write errors.
    bool tooLarge = false;
    bool done = false;
    HttpReply reply;
};

// Shared by the client and its transfers, so the multi handle outlives the client for as long as a
// transfer still refers to it. A state is in the active map exactly while its easy handle is
// registered and unfinished.
struct HttpCore {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<HttpTransferState>> active;

    HttpCore() {
        static std::once_flag globalInit;
        // Global setup must come before other curl calls and is needed once per process, however
        // many clients are created.
        std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
    }

    ~HttpCore() {
        cancelAll();
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
    }

    void cancelAll() {
        for (auto& [easy, state] : active) {
            release(*state);
            state->reply.cancelled = true;
            state->reply.error = "cancelled";
            state->done = true;
        }
        // Cleared only after the loop, since erasing inside it would invalidate the iteration.
        active.clear();
    }

    // Detaches the easy handle from the multi handle and frees it; the state keeps its reply.
    void release(HttpTransferState& state) {
        if (state.easy != nullptr) {
            // An easy handle has to leave the multi handle before it is cleaned up. The header
            // list goes last because curl reads it in place and does not own it. Nulling both
            // pointers makes a second call harmless.
            curl_multi_remove_handle(multi, state.easy);
            curl_easy_cleanup(state.easy);
            state.easy = nullptr;
        }
        if (state.headers != nullptr) {
            curl_slist_free_all(state.headers);
            state.headers = nullptr;
        }
    }

    void complete(CURL* easy, CURLcode result) {
        auto it = active.find(easy);
        if (it == active.end()) {
            return;
        }
        // Take a reference before erasing, because the iterator and the map's own reference are
        // gone afterwards.
        std::shared_ptr<HttpTransferState> state = it->second;
        active.erase(it);
        HttpReply& reply = state->reply;
        long status = 0;
        // The status must be read before release() frees the easy handle. It stays 0 when no
        // response arrived.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        reply.status = status;
        if (result != CURLE_OK) {
            reply.networkError = true;
            reply.timedOut = result == CURLE_OPERATION_TIMEDOUT;
            // An oversized reply reaches this point as a plain write error, so its own text takes
            // precedence over curl's.
            if (state->tooLarge) {
                reply.error = "reply larger than " + std::to_string(state->maxReplyBytes) + " bytes";
            } else if (state->errorBuffer[0] != '\0') {
                reply.error = state->errorBuffer;
            } else {
                reply.error = curl_easy_strerror(result);
            }
        } else if (status >= 400) {
            reply.error = state->statusLine.empty() ? "HTTP " + std::to_string(status) : state->statusLine;
        }
        release(*state);
        state->done = true;
    }
};

namespace {

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<HttpTransferState*>(user);
    const size_t bytes = size * count;
    // The limit is checked before appending, so the body never exceeds it. With a limit of 100 and
    // 60 bytes stored, a chunk of 40 is accepted and one of 41 aborts the transfer, leaving the 60
    // bytes in the body.
    if (state->reply.body.size() + bytes > state->maxReplyBytes) {
        state->tooLarge = true;
        return 0;  // makes curl abort with a write error
    }
    state->reply.body.append(data, bytes);
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<HttpTransferState*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    // curl passes one header line per call. Each response in a redirect chain starts with its own
    // status line, so the last one overwrites the earlier ones.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        state->statusLine.assign(line);
    }
    return bytes;
}

}  // namespace

}  // namespace detail

HttpTransfer::HttpTransfer(std::shared_ptr<detail::HttpCore> core,
                           std::shared_ptr<detail::HttpTransferState> state)
    : core_(std::move(core)), state_(std::move(state)) {}

HttpTransfer::~HttpTransfer() {
    cancel();
}

// Moving empties the source, so its destructor cancels nothing; it then reports done() with an
// empty reply.
HttpTransfer::HttpTransfer(HttpTransfer&& other) noexcept
    : core_(std::move(other.core_)), state_(std::move(other.state_)) {}

HttpTransfer& HttpTransfer::operator=(HttpTransfer&& other) noexcept {
    if (this != &other) {
        // The transfer held so far must be cancelled first, otherwise it would run on in the
        // active map with no owner.
        cancel();
        core_ = std::move(other.core_);
        state_ = std::move(other.state_);
    }
    return *this;
}

bool HttpTransfer::done() const {
    return state_ == nullptr || state_->done;
}

const HttpReply& HttpTransfer::reply() const {
    static const HttpReply empty;
    return state_ == nullptr ? empty : state_->reply;
}

void HttpTransfer::cancel() {
    if (state_ == nullptr || state_->done) {
        return;
    }
    if (core_ != nullptr) {
        // Erase before release(), which nulls the easy pointer used here as the key.
        core_->active.erase(state_->easy);
        core_->release(*state_);
    }
    state_->reply.cancelled = true;
    state_->reply.error = "cancelled";
    state_->done = true;
}

HttpClient::HttpClient() : core_(std::make_shared<detail::HttpCore>()) {}

// Transfers still held by their owners end as cancelled.
HttpClient::~HttpClient() {
    // Needed even though the core has a destructor: transfers still held elsewhere keep the core
    // alive, and with no client left to poll they would never finish.
    core_->cancelAll();
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

void HttpClient::setOptions(HttpOptions options) {
    options_ = std::move(options);
}

const HttpOptions& HttpClient::options() const {
    return options_;
}

HttpTransfer HttpClient::post(const std::string& url, std::string body, const HttpHeaders& headers) {
    return start(url, true, std::move(body), headers, options_);
}

HttpTransfer HttpClient::post(const std::string& url, std::string body, const HttpHeaders& headers,
                              const HttpOptions& options) {
    return start(url, true, std::move(body), headers, options);
}

HttpTransfer HttpClient::get(const std::string& url, const HttpHeaders& headers) {
    return start(url, false, {}, headers, options_);
}

HttpTransfer HttpClient::get(const std::string& url, const HttpHeaders& headers, const HttpOptions& options) {
    return start(url, false, {}, headers, options);
}

HttpTransfer HttpClient::start(const std::string& url, bool isPost, std::string body,
                               const HttpHeaders& headers, const HttpOptions& options) {
    auto state = std::make_shared<detail::HttpTransferState>();
    state->maxReplyBytes = options.maxReplyBytes;
    // Reports a failed start as an already finished transfer with networkError set, so callers
    // handle it like any later failure. Such a state never enters the active map.
    auto failAtOnce = [&](const std::string& text) {
        Log::error("http: " + text);
        state->reply.networkError = true;
        state->reply.error = text;
        core_->release(*state);
        state->done = true;
        return HttpTransfer(core_, state);
    };
    if (core_->multi == nullptr) {
        return failAtOnce("could not create the transfer set");
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        return failAtOnce("could not create a transfer");
    }
    state->easy = easy;

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // curl supports further schemes, such as file and ftp; a URL using one of them fails here.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &detail::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &detail::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, state.get());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "shelfguide");
    // Certificate checks stay on whatever the deployment; a private CA replaces the system store.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    }
    // curl takes the limit in milliseconds; zero or a negative value leaves its default of no
    // limit.
    if (options.timeout.count() > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    }
    if (isPost) {
        state->upload = std::move(body);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl does not copy this buffer, so the body is moved into the state first. The explicit
        // size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, state->upload.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state->upload.size()));
        // No "Expect: 100-continue" round trip: servers that ignore it would stall larger bodies.
        state->headers = curl_slist_append(state->headers, "Expect:");
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Only GET follows redirects; a POST answered with a 3xx ends with that status. A sixth
        // redirect fails the transfer as a network error.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    for (const auto& [name, value] : headers) {
        // A line break would start another header line, and a colon in the name would shift where
        // the value begins.
        if (name.find_first_of(":\r\n") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos) {
            return failAtOnce("invalid request header \"" + name + "\"");
        }
        // "Name;" is curl's way to send a header whose value is empty.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        state->headers = curl_slist_append(state->headers, line.c_str());
    }
    if (state->headers != nullptr) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state->headers);
    }
    if (CURLMcode code = curl_multi_add_handle(core_->multi, easy); code != CURLM_OK) {
        return failAtOnce(std::string("could not start the transfer: ") + curl_multi_strerror(code));
    }
    // Registered only after curl accepted the handle, so poll() and inFlight() count no transfer
    // that failed to start.
    core_->active.emplace(easy, state);
    return HttpTransfer(core_, state);
}

void HttpClient::poll() {
    if (core_->active.empty()) {
        return;
    }
    int running = 0;
    if (CURLMcode code = curl_multi_perform(core_->multi, &running); code != CURLM_OK) {
        Log::error(std::string("http: ") + curl_multi_strerror(code));
    }
    // Collect every finished result before any handle is removed: removal invalidates the messages.
    std::vector<std::pair<CURL*, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(core_->multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            finished.emplace_back(message->easy_handle, message->data.result);
        }
    }
    for (const auto& [easy, result] : finished) {
        core_->complete(easy, result);
    }
}

void HttpClient::pollForFrame(uint64_t frame) {
    const auto now = std::chrono::steady_clock::now();
    // A repeat call for frame 7 after 5 ms returns at once, while one after 25 ms polls again. The
    // flag keeps the initial frame number 0 from passing for a frame already polled.
    if (polledAnyFrame_ && frame == lastPolledFrame_ && now - lastPollTime_ < std::chrono::milliseconds(20)) {
        return;
    }
    polledAnyFrame_ = true;
    lastPolledFrame_ = frame;
    lastPollTime_ = now;
    poll();
}

void HttpClient::wait(std::chrono::milliseconds limit) {
    if (core_->active.empty()) {
        return;
    }
    // This only waits; the caller still has to call poll() to move data and complete transfers.
    if (CURLMcode code = curl_multi_poll(core_->multi, nullptr, 0, static_cast<int>(limit.count()), nullptr);
        code != CURLM_OK) {
        Log::error(std::string("http: ") + curl_multi_strerror(code));
    }
}

size_t HttpClient::inFlight() const {
    return core_->active.size();
}

}  // namespace platform

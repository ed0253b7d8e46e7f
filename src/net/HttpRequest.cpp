/*
 * Sends JSON POST requests as routines on a host component and reports the outcome to a handler.
 * Each PostJson overload reduces its payload to body text and calls send, which collects headers
 * and options and starts requestRoutine. That routine owns the transfer, polls it once a frame and
 * passes the finished reply to deliver. Time-out and CA file are shared settings, read when a
 * request is issued, so a later change does not touch requests already under way.
 */
#include "net/HttpRequest.h"

#include <exception>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "net/UserUtil.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

namespace {

constexpr std::chrono::milliseconds kDefaultTimeout = std::chrono::seconds(30);

struct Settings {
    std::chrono::milliseconds timeout = kDefaultTimeout;
    std::string caFile;
};

// Built on first use. No lock guards it, so the setters and send belong on the same thread.
Settings& settings() {
    static Settings current;
    return current;
}

// Hands a finished reply to the handler under the client's outcome rules.
void deliver(const platform::HttpReply& reply, const std::string& url,
             const HttpRequest::Response& response) {
    // A time-out arrives here as well and is reported as Error; ResponseEnum::TimeOut is not used
    // by this code.
    if (reply.failed()) {
        platform::Log::error("www.error:" + reply.error);
        platform::Log::error("www.info:" + std::to_string(reply.status));
        if (response) {
            response(HttpRequest::ResponseEnum::Error, reply.error);
        }
        return;
    }
    if (reply.status != 200) {
        return;  // other success statuses (204, ...) carry nothing for the handler
    }
    if (!response) {
        return;
    }
    try {
        response(HttpRequest::ResponseEnum::Success, reply.body);
    } catch (const std::exception& error) {
        // A handler that cannot decode its reply ends that reply's processing; the frame loop goes on.
        platform::Log::error("e:reply of " + url + " could not be handled: " + error.what());
    }
}

// The request routine: sends at once, then waits frame by frame for the transfer to finish.
// Dropping the routine (host deactivated or destroyed) destroys the transfer, which aborts it.
engine::Routine requestRoutine(engine::Scene* scene, std::string url, std::string body,
                               platform::HttpHeaders headers, platform::HttpOptions options,
                               HttpRequest::Response response) {
    platform::HttpClient& client = platform::HttpClient::shared();
    // The transfer lives in the routine's own frame, and the other arguments are held by value,
    // because the caller has returned long before the reply comes.
    platform::HttpTransfer transfer = client.post(url, std::move(body), headers, options);
    // The handler never runs inside the caller's PostJson, even for a request that failed at once.
    do {
        co_await engine::NextFrame{};
        client.pollForFrame(scene->time().frameCount);
    } while (!transfer.done());
    deliver(transfer.reply(), url, response);
}

}  // namespace

ReqestHeader HttpRequest::header() {
    return ReqestHeader{"APPUSERID", UserUtil::UID};
}

// Returns a copy, since the caller's text may be gone while the request is still running.
std::string HttpRequest::bodyOf(std::string_view jsonData) {
    if (jsonData.empty()) {
        return platform::writeJson(nlohmann::ordered_json::object());
    }
    return std::string(jsonData);
}

void HttpRequest::PostJson(engine::Component* host, std::optional<ReqestHeader> header,
                           const std::string& url, std::string_view jsonData, Response response) {
    send(host, std::move(header), url, bodyOf(jsonData), std::move(response));
}

// An exact match for std::string, which would otherwise convert equally well to string_view and to
// a JSON value and make the call ambiguous.
void HttpRequest::PostJson(engine::Component* host, std::optional<ReqestHeader> header,
                           const std::string& url, const std::string& jsonData, Response response) {
    send(host, std::move(header), url, bodyOf(jsonData), std::move(response));
}

// Does the same for string literals. A null pointer counts as empty text and sends "{}".
void HttpRequest::PostJson(engine::Component* host, std::optional<ReqestHeader> header,
                           const std::string& url, const char* jsonData, Response response) {
    send(host, std::move(header), url, bodyOf(jsonData == nullptr ? "" : jsonData), std::move(response));
}

void HttpRequest::PostJson(engine::Component* host, std::optional<ReqestHeader> header,
                           const std::string& url, const nlohmann::ordered_json& jsonData,
                           Response response) {
    send(host, std::move(header), url, platform::writeJson(jsonData), std::move(response));
}

void HttpRequest::send(engine::Component* host, std::optional<ReqestHeader> header, const std::string& url,
                       std::string body, Response response) {
    // Without a host nothing can run the routine: the request is logged and the handler is not
    // called.
    if (host == nullptr) {
        platform::Log::error("www.error:no host component for " + url);
        return;
    }
    platform::HttpHeaders headers;
    if (header) {
        // The number travels as decimal text: a value of 42 is sent as "42".
        headers.emplace_back(header->name, std::to_string(header->value));
    }
    headers.emplace_back("Content-Type", "application/json;charset=utf-8");
    // A copy, so the two settings below apply to this request and leave the shared client's
    // options alone.
    platform::HttpOptions options = platform::HttpClient::shared().options();
    options.timeout = settings().timeout;
    options.caFile = settings().caFile;
    host->startRoutine(requestRoutine(&host->scene(), url, std::move(body), std::move(headers),
                                      std::move(options), std::move(response)));
}

void HttpRequest::setTimeout(std::chrono::milliseconds timeout) {
    settings().timeout = timeout;
}

std::chrono::milliseconds HttpRequest::timeout() {
    return settings().timeout;
}

void HttpRequest::setCaFile(std::string path) {
    settings().caFile = std::move(path);
}

// Returns a reference to the live setting, so its text changes with a later setCaFile or
// resetSettings.
const std::string& HttpRequest::caFile() {
    return settings().caFile;
}

void HttpRequest::resetSettings() {
    settings() = Settings{};
}

#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "net/ReqestHeader.h"
#include "platform/HttpReply.h"
#include "platform/JsonRecord.h"

namespace engine {
class Component;
}

// The app's only way to talk to its service: a JSON POST that runs as a routine on the component
// that issued it and hands the outcome to a reply handler on the main thread, from the frame loop.
class HttpRequest {
public:
    enum class ResponseEnum { Error = 0, TimeOut = 1, Success = 2 };

    // Reply handler: (outcome, reply body on Success or the transport's error text on Error).
    using Response = std::function<void(ResponseEnum, const std::string&)>;

    // "APPUSERID" with the current UserUtil::UID, frozen at the moment of the call.
    static ReqestHeader header();

    // Posts `jsonData` to `url` on `host`. A non-empty text is sent unchanged (it must come from the
    // JSON writer, never from string concatenation); the empty text sends an empty JSON object; a
    // record or a JSON value is serialised with its keys in declaration or insertion order.
    // Status 200 delivers (Success, body); a transport failure, time-out or status >= 400 logs
    // "www.error:<error text>" and "www.info:<status>" and delivers (Error, error text); any other
    // status is ignored. If `host` is deactivated or destroyed first, the request is dropped silently.
    static void PostJson(engine::Component* host, std::optional<ReqestHeader> header, const std::string& url,
                         std::string_view jsonData, Response response = {});
    static void PostJson(engine::Component* host, std::optional<ReqestHeader> header, const std::string& url,
                         const std::string& jsonData, Response response = {});
    static void PostJson(engine::Component* host, std::optional<ReqestHeader> header, const std::string& url,
                         const char* jsonData, Response response = {});
    static void PostJson(engine::Component* host, std::optional<ReqestHeader> header, const std::string& url,
                         const nlohmann::ordered_json& jsonData, Response response = {});
    template <class Record>
    requires requires { typename Record::SgJsonSelf; }
    static void PostJson(engine::Component* host, std::optional<ReqestHeader> header, const std::string& url,
                         const Record& jsonData, Response response = {}) {
        PostJson(host, std::move(header), url, platform::toJson(jsonData), std::move(response));
    }

    // The body text sent for a text payload: the text itself, or "{}" for the empty text.
    static std::string bodyOf(std::string_view jsonData);

    // Whole-request limit (30 s unless changed); zero removes it. A time-out is delivered as Error.
    static void setTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds timeout();
    // PEM file of the certificate authorities trusted for the service (a private deployment);
    // empty uses the system's store. Certificates are always checked.
    static void setCaFile(std::string path);
    static const std::string& caFile();
    // Back to the defaults (30 s, system store).
    static void resetSettings();

private:
    static void send(engine::Component* host, std::optional<ReqestHeader> header, const std::string& url,
                     std::string body, Response response);
};

/*
 * Sends one photo as base64 text in a JSON body and passes the name the service gave it to `done`.
 * Send reads the file, shrinks the photo if it is over kMaxBytes, posts it and decodes the reply.
 * Failure is reported as the empty text; an unreadable or oversized photo is reported before Send
 * returns, so a caller must be ready for `done` that early.
 */
#include "user/FeedbackPhotoUpload.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "net/HttpRequest.h"
#include "net/ResponseJson.h"
#include "net/UrlUtil.h"
#include "platform/FileText.h"
#include "platform/Log.h"
#include "render/PictureShrink.h"
#include "ui/TotalViewMgr.h"
#include "user/ReplyDecode.h"

namespace {

struct PhotoResp : ResponseJson {
    std::string data;  // the name the service gave the photo
    SG_JSON_FIELDS(PhotoResp, code, msg, data)
};

constexpr std::string_view kFileScheme = "file://";

}  // namespace

std::string FeedbackPhotoUpload::base64(const std::string& bytes) {
    // Each started group of 3 bytes becomes 4 characters: 4 bytes need 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator and is
    // not counted in n.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

void FeedbackPhotoUpload::Send(engine::Component* host, const std::string& address,
                               std::function<void(const std::string&)> done) {
    const std::string path = address.starts_with(kFileScheme) ? address.substr(kFileScheme.size()) : address;
    const std::optional<std::string> bytes = platform::readFileText(path);
    if (!bytes) {
        platform::Log::error("feedback photo: cannot read " + path);
        done("");
        return;
    }
    std::string photo = *bytes;
    // A camera photo is larger than the service takes: it goes as a smaller JPEG.
    for (const auto& [side, quality] : {std::pair{1600, 85}, std::pair{1024, 75}, std::pair{640, 70}}) {
        // Tested before each step, so a photo within the limit goes unchanged and shrinking stops
        // at the first result that fits.
        if (photo.size() <= kMaxBytes)
            break;
        // Each step starts from the original bytes, so JPEG losses do not add up. If a step yields
        // nothing, the photo so far is kept and the next step is tried.
        if (auto smaller = render::shrinkToJpeg(*bytes, side, quality))
            photo = std::move(*smaller);
    }
    if (photo.size() > kMaxBytes) {
        platform::Log::error("feedback photo: " + path + " has " + std::to_string(bytes->size()) +
                             " bytes, more than the service takes (" + std::to_string(kMaxBytes) + ")");
        if (TotalViewMgr* toasts = TotalViewMgr::I())
            toasts->ShowTotal(kTooLarge);
        done("");
        return;
    }
    nlohmann::ordered_json body;
    body["photo"] = base64(photo);
    HttpRequest::PostJson(host, HttpRequest::header(), UrlUtil::urlHeader() + kPath, body,
                          [done = std::move(done)](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              std::optional<PhotoResp> reply;
                              if (outcome == HttpRequest::ResponseEnum::Success)
                                  reply = decodeReply<PhotoResp>(text, "feedback photo");
                              // A reply that arrived still counts as failed without code 200 or
                              // with an empty name, because the empty text already means failure
                              // to `done`.
                              if (!reply || reply->code != 200 || reply->data.empty()) {
                                  if (reply)
                                      platform::Log::error("feedback photo refused: " + reply->msg);
                                  done("");
                                  return;
                              }
                              done(reply->data);
                          });
}

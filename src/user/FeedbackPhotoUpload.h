#pragma once

#include <functional>
#include <string>

namespace engine {
class Component;
}

// Sends one picked feedback photo to the service, which keeps it and names it; the feedback
// record then lists those names in `imgPath`.
class FeedbackPhotoUpload {
public:
    // The service's path for photos under the base URL.
    static constexpr const char* kPath = "/app/suggest/photo";
    // The largest photo the service takes (the request, photo in base64, stays under its 1 MiB).
    static constexpr size_t kMaxBytes = 700 * 1024;
    static constexpr const char* kTooLarge = "照片过大，请换一张";

    // Reads the photo at `address` ("file://" path) and posts it on `host`, as a smaller JPEG when it is
    // larger than the service takes; `done` gets the name the service gave it, or the empty text when
    // it could not be read or sent (logged).
    static void Send(engine::Component* host, const std::string& address, std::function<void(const std::string&)> done);

    static std::string base64(const std::string& bytes);
};

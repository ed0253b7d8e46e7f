/*
 * Carries a picked photo from the request to the screen. OpenPhoto asks the host, isFailure judges
 * its later answer, photoAddress gives the place of the saved file, LoadPicture reads and decodes
 * it across frames, and showSquare crops it for display. The object name ties these steps
 * together, so the requesting object must keep its name until the answer has been handled.
 */
#include "user/PhotoPick.h"

#include "engine/Application.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "net/HttpRequest.h"
#include "platform/FileText.h"
#include "platform/HostBridge.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "render/PictureCodec.h"

namespace photopick {

namespace {

constexpr std::string_view kFileScheme = "file://";

}  // namespace

// The address depends on the name alone, so a second pick under the same name has the same address
// as the first.
std::string photoAddress(std::string_view objectName) {
    return std::string(kFileScheme) + engine::Application::persistentDataPath() + "/" + std::string(objectName) +
           ".jpg";
}

bool isFailure(std::string_view answer) {
    return answer.find("Fail") != std::string_view::npos;
}

bool OpenPhoto(const std::string& objectName) {
    platform::HostBridge* host = platform::HostBridge::current();
    if (host == nullptr) {
        return false;
    }
    return host->call("OpenPhoto", {objectName});
}

// Both parameters are taken by value because the routine goes on after the caller has returned;
// references could dangle across a co_await.
engine::Routine LoadPicture(std::string address, std::function<void(std::shared_ptr<toolkit::Sprite>)> done) {
    std::shared_ptr<toolkit::Sprite> picture;
    if (address.starts_with(kFileScheme)) {
        // A local file is read on the next frame, as a download would arrive.
        co_await engine::NextFrame{};
        const std::string path = address.substr(kFileScheme.size());
        const std::optional<std::string> bytes = platform::readFileText(path);
        if (!bytes) {
            // The next condition assigns the decoded picture and then tests it, so a null result
            // is logged and still reaches done.
            platform::Log::error("img.error:cannot read " + path);
        } else if (picture = render::decodePicture(*bytes); picture == nullptr) {
            platform::Log::error("img.error:" + path + " is not a picture");
        }
    } else {
        platform::HttpClient& client = platform::HttpClient::shared();
        platform::HttpOptions options = client.options();
        options.caFile = HttpRequest::caFile();
        options.timeout = HttpRequest::timeout();
        platform::HttpTransfer transfer = client.get(address, {}, options);
        // The pointer stays valid during the wait because transfer lives in this routine's own
        // frame.
        const platform::HttpTransfer* pending = &transfer;
        // Built before the wait: a capturing lambda inside the co_await expression trips g++ 12.
        const std::function<bool()> finished = [pending] {
            // Each check polls the shared client for the current frame before looking at the
            // transfer. With no current scene there is no frame count to pass, and only done() is
            // asked.
            if (engine::Scene* scene = engine::Scene::current()) {
                platform::HttpClient::shared().pollForFrame(scene->time().frameCount);
            }
            return pending->done();
        };
        co_await engine::WaitUntil{finished};
        const platform::HttpReply& reply = transfer.reply();
        if (!reply.networkError && !reply.cancelled && reply.status == 200) {
            // A body that does not decode also leaves picture null, so the check below logs it
            // along with failed requests.
            picture = render::decodePicture(reply.body);
        }
        if (picture == nullptr) {
            platform::Log::error("img.error:" + address + " gave no picture (status " +
                                 std::to_string(reply.status) + ")");
        }
    }
    if (done) {
        done(std::move(picture));
    }
}

// The picture must not be null, since its size is read at once; a caller of LoadPicture has to
// test for that first.
void showSquare(toolkit::RawImage& image, std::shared_ptr<toolkit::Sprite> picture, float side) {
    const float w = static_cast<float>(picture->width);
    const float h = static_cast<float>(picture->height);
    // Back to the whole picture first: a square one takes neither branch below and would otherwise
    // keep the crop of an earlier photo.
    image.uvMin = {0, 0};
    image.uvMax = {1, 1};
    if (w > h) {
        // For 400 x 300 this is (1 - 0.75) / 2 = 0.125, so the view runs from 0.125 to 0.875, the
        // middle 300 of 400 columns.
        image.uvMin.x = (1 - h / w) / 2;
        image.uvMax.x = 1 - image.uvMin.x;
    } else if (h > w) {
        image.uvMin.y = (1 - w / h) / 2;
        image.uvMax.y = 1 - image.uvMin.y;
    }
    image.texture = std::move(picture);
    if (auto* rect = image.rectTransform()) {
        // Axis 0 is the width and axis 1 the height.
        rect->setSizeWithCurrentAnchors(0, side);
        rect->setSizeWithCurrentAnchors(1, side);
    }
}

}  // namespace photopick

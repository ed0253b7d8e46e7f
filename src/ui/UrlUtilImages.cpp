#include "ui/UrlUtilImages.h"

#include <functional>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "net/HttpRequest.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "render/PictureCodec.h"
#include "toolkit/Image.h"

namespace {

platform::HttpTransfer startDownload(const std::string& url) {
    platform::HttpClient& client = platform::HttpClient::shared();
    platform::HttpOptions options = client.options();
    // Pictures come from the same deployment as the service: same trust store and time limit.
    options.caFile = HttpRequest::caFile();
    options.timeout = HttpRequest::timeout();
    return client.get(url, {}, options);
}

// Polls the shared client once a frame; true once `transfer` has ended (the routine that owns the
// transfer is the only one that waits on it, so the reference lives as long as the wait).
std::function<bool()> finished(const platform::HttpTransfer& transfer) {
    return [&transfer] {
        if (engine::Scene* scene = engine::Scene::current()) {
            platform::HttpClient::shared().pollForFrame(scene->time().frameCount);
        }
        return transfer.done();
    };
}

// The downloaded picture, or none after a network failure or a body that is not a picture.
std::shared_ptr<toolkit::Sprite> pictureOf(const platform::HttpReply& reply, const std::string& url) {
    if (reply.networkError || reply.cancelled) {
        return nullptr;
    }
    auto sprite = render::decodePicture(reply.body);
    if (sprite == nullptr) {
        platform::Log::error("img.error:" + url + " is not a picture (status " +
                             std::to_string(reply.status) + ")");
    }
    return sprite;
}

}  // namespace

engine::Vector2 getRealV2(engine::Vector2 box, float realWidth, float realHeight) {
    if (realWidth <= 0 || realHeight <= 0) {
        return box;
    }
    const float f = realWidth / realHeight;
    if (f > box.x / box.y) {
        return {box.x, box.x / f};
    }
    return {f * box.y, box.y};
}

void showPicture(toolkit::Graphic& image, std::shared_ptr<toolkit::Sprite> sprite, engine::Vector2 size) {
    if (auto* img = dynamic_cast<toolkit::Image*>(&image)) {
        img->sprite = std::move(sprite);
    } else if (auto* raw = dynamic_cast<toolkit::RawImage*>(&image)) {
        raw->texture = std::move(sprite);
    }
    if (auto* rt = image.rectTransform()) {
        rt->setSizeWithCurrentAnchors(0, size.x);
        rt->setSizeWithCurrentAnchors(1, size.y);
    }
}

engine::Routine getImg(engine::Vector2 /*box*/, std::string url, ImageCache* dic) {
    if (dic->count(url) != 0) {
        co_await engine::NextFrame{};
        co_return;
    }
    platform::HttpTransfer transfer = startDownload(url);
    const std::function<bool()> done = finished(transfer);
    co_await engine::WaitUntil{done};
    auto sprite = pictureOf(transfer.reply(), url);
    if (sprite != nullptr) {
        dic->emplace(url, std::move(sprite));  // keeps an entry another routine added first
    }
}

engine::Routine SetImage(engine::Handle<toolkit::Graphic> image, engine::Vector2 box, std::string url) {
    platform::HttpTransfer transfer = startDownload(url);
    const std::function<bool()> done = finished(transfer);
    co_await engine::WaitUntil{done};
    toolkit::Graphic* target = image.get();
    if (transfer.reply().networkError || transfer.reply().cancelled || target == nullptr ||
        !target->gameObject().activeInHierarchy()) {
        co_return;
    }
    auto sprite = pictureOf(transfer.reply(), url);
    if (sprite == nullptr) {
        co_return;
    }
    const engine::Vector2 size =
        getRealV2(box, static_cast<float>(sprite->width), static_cast<float>(sprite->height));
    showPicture(*target, std::move(sprite), size);
}

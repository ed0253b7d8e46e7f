// Remote pictures: the loaders of UrlUtil that fetch covers and icons by address, and the fit rule.
#include <utility>

#include "engine/Handle.h"
#include "engine/Scene.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/HttpClient.h"
#include "render/PictureCodec.h"
#include "toolkit/Image.h"
#include "toolkit/Sprite.h"

namespace {

// Starts a picture download under the client's time-out and certificate settings.
platform::HttpTransfer startDownload(const std::string& url) {
    platform::HttpClient& client = platform::HttpClient::shared();
    platform::HttpOptions options = client.options();
    options.timeout = HttpRequest::timeout();
    options.caFile = HttpRequest::caFile();
    return client.get(url, {}, options);
}

// The picture in a finished download, or none (network failure, or a body that is not a picture).
std::shared_ptr<toolkit::Sprite> pictureOf(const platform::HttpTransfer& transfer) {
    const platform::HttpReply& reply = transfer.reply();
    if (reply.networkError || reply.cancelled) {
        return nullptr;
    }
    return render::decodePicture(reply.body);
}

uint64_t currentFrame() {
    engine::Scene* scene = engine::Scene::current();
    return scene != nullptr ? scene->time().frameCount : 0;
}

}  // namespace

engine::Routine UrlUtil::getImg(engine::Vector2 /*box*/, std::string url, ImageCache& dic) {
    if (dic.contains(url)) {
        co_await engine::NextFrame{};
        co_return;
    }
    platform::HttpTransfer transfer = startDownload(url);
    do {
        co_await engine::NextFrame{};
        platform::HttpClient::shared().pollForFrame(currentFrame());
    } while (!transfer.done());
    if (auto picture = pictureOf(transfer)) {
        dic.emplace(url, std::move(picture));  // keeps an entry another routine added meanwhile
    }
}

engine::Routine UrlUtil::SetImage(toolkit::Image* image, engine::Vector2 box, std::string url) {
    engine::Handle<toolkit::Image> target(image);
    platform::HttpTransfer transfer = startDownload(url);
    do {
        co_await engine::NextFrame{};
        platform::HttpClient::shared().pollForFrame(currentFrame());
    } while (!transfer.done());
    auto picture = pictureOf(transfer);
    toolkit::Image* shown = target.get();
    if (picture == nullptr || shown == nullptr || !shown->gameObject().activeInHierarchy()) {
        co_return;
    }
    const engine::Vector2 size =
        getRealV2(box, static_cast<float>(picture->width), static_cast<float>(picture->height));
    shown->sprite = std::move(picture);
    if (engine::RectTransform* rect = shown->rectTransform()) {
        rect->setSizeDelta(size);
    }
}

engine::Vector2 UrlUtil::getRealV2(engine::Vector2 box, float realWidth, float realHeight) {
    if (realWidth <= 0 || realHeight <= 0) {
        return {0, 0};  // nothing to show; avoids dividing by a zero height
    }
    const float ratio = realWidth / realHeight;
    if (ratio > box.x / box.y) {
        return {box.x, box.x / ratio};
    }
    return {ratio * box.y, box.y};
}

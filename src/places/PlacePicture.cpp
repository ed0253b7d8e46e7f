/*
 * Looks the address up in the shared cache, waits for a download on a miss, then looks again and
 * draws what the cache now holds. The parameters are values because they must live on while the
 * coroutine is suspended.
 */
#include "places/PlacePicture.h"

#include "engine/GameObject.h"
#include "map/MapUtil.h"
#include "toolkit/Sprite.h"
#include "ui/UrlUtilImages.h"

engine::Routine showCachedPicture(engine::Handle<toolkit::Graphic> image, engine::Vector2 box, std::string address) {
    if (!MapUtil::getImg(address)) {
        engine::Routine download = getImg(box, address, &MapUtil::dicImgs);
        co_await std::move(download);
    }
    std::shared_ptr<toolkit::Sprite> sprite = MapUtil::getImg(address);
    toolkit::Graphic* target = image.get();
    // The image may be gone after the wait, and the cache may still hold no sprite.
    if (sprite == nullptr || target == nullptr)
        co_return;
    const engine::Vector2 size = getRealV2(box, static_cast<float>(sprite->width), static_cast<float>(sprite->height));
    showPicture(*target, sprite, size);
    // The image stays clear until its picture is there.
    target->color = toolkit::colors::white;
}

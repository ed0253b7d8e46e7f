/*
 * Shows book covers from a shared picture cache, with load filling the cache and showCached doing
 * the fitting for both paths.
 */
#include "catalogue/BookCover.h"

#include "map/MapUtil.h"
#include "ui/UrlUtilImages.h"

namespace cover {

bool usesDefault(const std::string& url) {
    // Compares just the last three characters, and case counts: "a.gif" matches, "a.GIF" does not.
    return url.empty() || (url.size() >= 3 && url.compare(url.size() - 3, 3, "gif") == 0);
}

bool showCached(toolkit::Image& image, const std::string& url) {
    std::shared_ptr<toolkit::Sprite> picture = MapUtil::getImg(url);
    if (picture == nullptr)
        return false;
    const engine::Vector2 size =
        getRealV2(kBox, static_cast<float>(picture->width), static_cast<float>(picture->height));
    showPicture(image, picture, size);
    return true;
}

engine::Routine load(engine::Handle<toolkit::Image> image, std::string url, std::function<bool()> stillWanted) {
    co_await getImg(kBox, url, &MapUtil::dicImgs);
    // Looked up after the wait, because the image may have been destroyed during the download.
    toolkit::Image* target = image.get();
    if (target == nullptr || !stillWanted())
        co_return;
    showCached(*target, url);
}

}  // namespace cover

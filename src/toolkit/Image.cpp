/*
 * Resizes a graphic's rectangle to its picture, axis 0 being the width and axis 1 the height;
 * without a picture the size stays.
 */
#include "toolkit/Image.h"

namespace toolkit {

void Image::SetNativeSize() {
    if (sprite == nullptr) {
        return;
    }
    if (auto* rt = rectTransform()) {
        rt->setSizeWithCurrentAnchors(0, sprite->rectSize.x);
        rt->setSizeWithCurrentAnchors(1, sprite->rectSize.y);
    }
}

void RawImage::SetNativeSize() {
    if (texture == nullptr) {
        return;
    }
    if (auto* rt = rectTransform()) {
        // A texture 200 pixels wide, shown from 0.25 to 0.75, gives a width of 100.
        rt->setSizeWithCurrentAnchors(0, static_cast<float>(texture->width) * (uvMax.x - uvMin.x));
        rt->setSizeWithCurrentAnchors(1, static_cast<float>(texture->height) * (uvMax.y - uvMin.y));
    }
}

}  // namespace toolkit

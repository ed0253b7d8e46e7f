#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "toolkit/Image.h"
#include "toolkit/Sprite.h"

// The photo pick the personal screen and the feedback window share: "OpenPhoto" asks the host
// for a photo saved under the requesting object's name, and the host answers that object with
// "onImagePath".
namespace photopick {

inline constexpr const char* kAnswerMethod = "onImagePath";

// "file://" + the persistent data folder + "/" + objectName + ".jpg": where the host saves a pick.
std::string photoAddress(std::string_view objectName);
// The host's answer means no photo was saved: it holds "Fail" anywhere.
bool isFailure(std::string_view answer);
// Asks the host for a photo for `objectName`; false (nothing asked) when the app runs in no host.
bool OpenPhoto(const std::string& objectName);

// Loads the picture at `address` ("file://" path, or http(s)) and hands it to `done`, or none
// when it cannot be read or is not a picture (logged). A routine for the caller's component.
engine::Routine LoadPicture(std::string address, std::function<void(std::shared_ptr<toolkit::Sprite>)> done);

// Shows the middle square of `picture` in `image`, sized `side` x `side`: a photo of any shape fills
// the square without being squeezed.
void showSquare(toolkit::RawImage& image, std::shared_ptr<toolkit::Sprite> picture, float side);

}  // namespace photopick

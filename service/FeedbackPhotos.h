#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/ApiCall.h"
#include "service/Database.h"

namespace service {

// Photos that come with feedback. The app uploads each photo first ("/app/suggest/photo", the
// picture in base64 under "photo") and is answered with the photo's name; the feedback then lists
// those names, comma-separated, in "imgPath". Photos are kept in the store beside the feedback
// table, with the user who sent them.
inline constexpr size_t kMaxFeedbackPhotoBytes = 700 * 1024;

// The picture type told by its first bytes ("jpeg", "png", "webp"), or none for anything else.
std::optional<std::string> feedbackPhotoType(std::string_view bytes);

// One stored photo as staff see it.
struct FeedbackPhoto {
    std::string name;
    std::string type;
    int64_t bytes = 0;
};

// The photos a feedback's imgPath names that its sender uploaded (others' names are left out).
std::vector<FeedbackPhoto> feedbackPhotos(Db& db, int64_t feedbackId);
// Writes the photos of one feedback into `folder` under their names; returns the files written.
std::vector<std::filesystem::path> exportFeedbackPhotos(Db& db, int64_t feedbackId, const std::filesystem::path& folder);

std::vector<ApiRoute> feedbackPhotoRoutes();

}  // namespace service

/*
 * Answers a photo request by copying a configured picture to a file named after the requesting
 * object. pick() checks the name, lets nextPhoto() choose the source, copies it to a partial file
 * and renames that to targetFile(). An early exit logs the reason and returns a "Fail" answer. The
 * counter picks_ changes even though pick() is const, and it has no lock, so calls must not
 * overlap.
 */
#include "platform/HostPhotoPicker.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "platform/HostLine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace platform {

namespace {

// In bytes: with ".jpg.partial" added, a name of 200 becomes 212, below the 255-byte limit common
// among file systems.
constexpr std::size_t kMaxObjectName = 200;

// The name becomes a file name: nothing that could leave the data folder or hide the file.
bool isSafeFileStem(const std::string& name) {
    if (name.empty() || name.size() > kMaxObjectName || name == "." || name == ".." || !isHostText(name)) {
        return false;
    }
    for (char c : name) {
        // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and names
        // with such letters would be refused as control characters.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

// Files a folder offers as pictures: by their extension, in name order.
std::vector<std::filesystem::path> picturesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // Passing ec makes a folder that cannot be opened an empty range instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string ext = entry.path().extension().string();
        // Only the copy in `ext` is lowered, so "A.JPG" matches while the stored path keeps its
        // spelling. The lambda takes unsigned char because tolower is undefined for negative
        // values other than EOF.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file(ec) && (ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp" ||
                                          ext == ".gif" || ext == ".webp")) {
            found.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; the rotation in nextPhoto() relies on this sort.
    std::sort(found.begin(), found.end());
    return found;
}

HostMessage answer(const std::string& objectName, std::string text) {
    return HostMessage{objectName, "onImagePath", std::move(text)};
}

}  // namespace

HostPhotoPicker::HostPhotoPicker(std::filesystem::path photo, std::filesystem::path dataFolder)
    : photo_(std::move(photo)), dataFolder_(std::move(dataFolder)) {}

std::filesystem::path HostPhotoPicker::targetFile(const std::string& objectName) const {
    const std::filesystem::path folder = dataFolder_.empty() ? Preferences::dataFolder() : dataFolder_;
    return folder / (objectName + ".jpg");
}

std::filesystem::path HostPhotoPicker::nextPhoto() const {
    std::error_code ec;
    if (!std::filesystem::is_directory(photo_, ec)) {
        // A missing path also ends up here and is returned unchanged; pick() then reports it as
        // missing.
        return photo_;
    }
    const std::vector<std::filesystem::path> pictures = picturesIn(photo_);
    // Also keeps the modulo below from dividing by zero.
    if (pictures.empty()) {
        return {};
    }
    // With three pictures, successive picks take the indexes 0, 1, 2, 0. The folder is read again
    // for each pick, so added or removed files shift the sequence, and a pick whose copy fails
    // later still uses up its turn.
    return pictures[picks_++ % pictures.size()];
}

HostMessage HostPhotoPicker::pick(const std::string& objectName) const {
    namespace fs = std::filesystem;
    // Must come before targetFile(), which joins the name to the folder without checking it.
    if (!isSafeFileStem(objectName)) {
        Log::error("OpenPhoto: refused the object name '" + objectName.substr(0, 64) +
                   "': it cannot be a file name (empty, '.', '..', '/', '\\' or control characters)");
        return answer(objectName, "Fail: bad object name");
    }
    if (photo_.empty()) {
        Log::error("OpenPhoto from '" + objectName +
                   "': no photo file is configured for the desktop host; give one with the command "
                   "line's photo option to pick it");
        return answer(objectName, "Fail: no photo configured");
    }
    std::error_code ec;
    const fs::path photo = nextPhoto();
    if (photo.empty()) {
        Log::error("OpenPhoto from '" + objectName + "': the photo folder " + photo_.string() +
                   " holds no picture (.jpg, .jpeg, .png, .bmp, .gif, .webp)");
        return answer(objectName, "Fail: no photo in the folder");
    }
    if (!fs::is_regular_file(photo, ec)) {
        Log::error("OpenPhoto from '" + objectName + "': the configured photo " + photo.string() +
                   " is not a readable file" + (ec ? ": " + ec.message() : std::string()));
        return answer(objectName, "Fail: photo missing");
    }
    const fs::path target = targetFile(objectName);
    // From here ec carries the first failure along: each later step runs only while it is clear,
    // and one block below handles them all.
    fs::create_directories(target.parent_path(), ec);
    // Copy beside the target, then rename: the app never sees half a picture.
    fs::path partial = target;
    // The same folder means the same file system, which the rename needs to replace the old
    // picture in one step.
    partial += ".partial";
    if (!ec) {
        fs::copy_file(photo, partial, fs::copy_options::overwrite_existing, ec);
    }
    if (!ec) {
        fs::rename(partial, target, ec);
    }
    if (ec) {
        // A separate code, so that the cleanup does not overwrite the error reported below.
        std::error_code ignored;
        fs::remove(partial, ignored);
        Log::error("OpenPhoto from '" + objectName + "': cannot save the photo as " + target.string() + ": " +
                   ec.message());
        return answer(objectName, "Fail: cannot save photo");
    }
    Log::info("OpenPhoto from '" + objectName + "': saved " + photo.string() + " as " + target.string());
    return answer(objectName, "ok");
}

}  // namespace platform

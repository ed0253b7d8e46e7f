#include "platform/HostPhotoPicker.h"

#include <system_error>

#include "platform/HostLine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace platform {

namespace {

constexpr std::size_t kMaxObjectName = 200;

// The name becomes a file name: nothing that could leave the data folder or hide the file.
bool isSafeFileStem(const std::string& name) {
    if (name.empty() || name.size() > kMaxObjectName || name == "." || name == ".." || !isHostText(name)) {
        return false;
    }
    for (char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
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

HostMessage HostPhotoPicker::pick(const std::string& objectName) const {
    namespace fs = std::filesystem;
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
    if (!fs::is_regular_file(photo_, ec)) {
        Log::error("OpenPhoto from '" + objectName + "': the configured photo " + photo_.string() +
                   " is not a readable file" + (ec ? ": " + ec.message() : std::string()));
        return answer(objectName, "Fail: photo missing");
    }
    const fs::path target = targetFile(objectName);
    fs::create_directories(target.parent_path(), ec);
    // Copy beside the target, then rename: the app never sees half a picture.
    fs::path partial = target;
    partial += ".partial";
    if (!ec) {
        fs::copy_file(photo_, partial, fs::copy_options::overwrite_existing, ec);
    }
    if (!ec) {
        fs::rename(partial, target, ec);
    }
    if (ec) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        Log::error("OpenPhoto from '" + objectName + "': cannot save the photo as " + target.string() + ": " +
                   ec.message());
        return answer(objectName, "Fail: cannot save photo");
    }
    Log::info("OpenPhoto from '" + objectName + "': saved " + photo_.string() + " as " + target.string());
    return answer(objectName, "ok");
}

}  // namespace platform

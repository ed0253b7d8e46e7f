#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/HostBridge.h"

namespace platform {

// The desktop stand-in for the phone's photo picker: "picks" a configured picture file, or from a
// configured folder its pictures in name order, one per pick, starting again after the last.
//
// For "OpenPhoto" with an object name it copies the picture into the app's persistent data folder as
// "<object name>.jpg" (replacing an earlier pick atomically) and answers that object with
// "onImagePath": "ok" once the file is in place, or a text containing "Fail" when nothing was saved.
// The answer never holds a path, which could contain "Fail" by chance.
class HostPhotoPicker {
public:
    // `photo` empty: no picture configured. `dataFolder` empty: the preferences' data folder at pick time.
    explicit HostPhotoPicker(std::filesystem::path photo = {}, std::filesystem::path dataFolder = {});

    // Saves the picture for `objectName` and returns the answer to deliver; every failure is logged.
    HostMessage pick(const std::string& objectName) const;

    // Where a pick for `objectName` is saved.
    std::filesystem::path targetFile(const std::string& objectName) const;

private:
    // The file a pick copies: the configured file, or the folder's next picture (none when empty).
    std::filesystem::path nextPhoto() const;

    std::filesystem::path photo_;
    std::filesystem::path dataFolder_;
    mutable size_t picks_ = 0;
};

}  // namespace platform

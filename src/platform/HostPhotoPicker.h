#pragma once

#include <filesystem>
#include <string>

#include "platform/HostBridge.h"

namespace platform {

// The desktop stand-in for the phone's photo picker: "picks" one configured picture file.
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
    std::filesystem::path photo_;
    std::filesystem::path dataFolder_;
};

}  // namespace platform

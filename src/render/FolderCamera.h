#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Sprite.h"

namespace render {

// A camera that shows pictures: one image file, or the image files of a folder in name order, one
// after the other at each grab (the last one stays). For tests, the demo and a desk without a webcam.
class FolderCamera {
public:
    // Throws std::runtime_error naming the path when it is neither a picture nor a folder holding one.
    explicit FolderCamera(const std::filesystem::path& source);

    // The next frame (RGBA, 4 bytes a pixel, rows top-down).
    std::shared_ptr<toolkit::Sprite> grab();
    const std::vector<std::filesystem::path>& frames() const { return files_; }

private:
    std::vector<std::filesystem::path> files_;
    size_t next_ = 0;
    std::shared_ptr<toolkit::Sprite> last_;
};

}  // namespace render

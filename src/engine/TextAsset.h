#pragma once

#include <filesystem>
#include <string>

namespace engine {

// A text file shipped with the app (map data, manuals): its name without extension and its content.
struct TextAsset {
    std::string name;
    std::string text;

    // Reads the whole file; throws std::runtime_error naming the path when it cannot be read.
    static TextAsset load(const std::filesystem::path& path);
};

}  // namespace engine

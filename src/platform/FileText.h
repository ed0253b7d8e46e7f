#pragma once

// Whole-file reads of the app's own text files (map data, traces, scripts).

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The file's bytes, or nothing when it cannot be opened or is not read to its end (errno says why).
std::optional<std::string> readFileText(const std::filesystem::path& file);

}  // namespace platform

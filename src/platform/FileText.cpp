/*
 * Reads a whole file as raw bytes; binary mode keeps line endings unchanged, and an empty file
 * gives an empty string, not nullopt.
 */
#include "platform/FileText.h"

#include <fstream>
#include <sstream>

namespace platform {

std::optional<std::string> readFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(text).str();
}

}  // namespace platform

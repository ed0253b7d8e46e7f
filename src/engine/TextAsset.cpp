/*
 * Loads a whole file into memory as a named text, reporting failures as exceptions that carry the
 * path.
 */
#include "engine/TextAsset.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {
std::runtime_error failure(const std::filesystem::path& path, const char* what) {
    std::string message = "text asset \"";
    message += path.string();
    message += "\" ";
    message += what;
    return std::runtime_error(message);
}
}  // namespace

TextAsset TextAsset::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw failure(path, "cannot be opened");
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        throw failure(path, "could not be read completely");
    }
    // Binary mode keeps line endings as stored. Only the last extension goes: "maps/a.b.txt" is
    // named "a.b".
    return {path.stem().string(), content.str()};
}

}  // namespace engine

#include "engine/TextAsset.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

TextAsset TextAsset::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("text asset \"" + path.string() + "\" cannot be opened");
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        throw std::runtime_error("text asset \"" + path.string() + "\" could not be read completely");
    }
    return {path.stem().string(), content.str()};
}

}  // namespace engine

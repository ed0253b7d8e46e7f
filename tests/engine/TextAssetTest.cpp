/*
 * Checks that a text file loads unchanged with its name taken from the file, that a missing file
 * raises an error naming the path, and that components with large alignment are stored correctly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/TextAsset.h"

using namespace engine;

namespace {

TEST(TextAsset, LoadsWholeFileOrNamesThePathInTheError) {
    auto dir = std::filesystem::temp_directory_path() / "sg_engine_text_asset";
    std::filesystem::create_directories(dir);
    auto file = dir / "floor1_points.json";
    const std::string content = "{\"points\":[1,2]}\n\xe5\x9b\xbe\n";  // UTF-8 kept byte for byte
    // The temporary stream closes at the end of this statement, so the data is on disk before the
    // load. Binary mode prevents newline translation.
    std::ofstream(file, std::ios::binary) << content;

    TextAsset a = TextAsset::load(file);
    EXPECT_EQ(a.name, "floor1_points");
    EXPECT_EQ(a.text, content);

    try {
        TextAsset::load(dir / "missing.json");
        FAIL() << "no error for a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing.json"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

// Components with unusual alignment still get correctly aligned storage.
struct alignas(64) Wide : Component {
    float lanes[16] = {};
};

TEST(ObjectStorage, OverAlignedComponentsAreAligned) {
    Scene scene;
    // Several objects, since a single address could be aligned by chance.
    for (int i = 0; i < 4; ++i) {
        auto* w = scene.createObject("w")->addComponent<Wide>();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
    }
}

}  // namespace

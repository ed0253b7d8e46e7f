// Picture headers: the size each format declares, read before decoding, and the limit that keeps
// a small download from asking the decoder for gigabytes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/PictureCodec.h"
#include "render/PictureSize.h"

using namespace render;

namespace {

SDL_Surface* surfaceOf(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

// Writes a surface through one of SDL's savers into a byte string.
template <class Save>
std::string saved(int w, int h, Save save) {
    SDL_Surface* s = surfaceOf(w, h);
    std::string buffer(static_cast<size_t>(w) * h * 4 + 4096, '\0');
    SDL_RWops* mem = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    save(s, mem);
    buffer.resize(static_cast<size_t>(SDL_RWtell(mem)));
    SDL_RWclose(mem);
    SDL_FreeSurface(s);
    return buffer;
}

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

// A WebP file's start: the RIFF header and the first chunk's tag.
std::string webp(const char* chunk) {
    return std::string("RIFF\0\0\0\0WEBP", 12) + chunk;
}

}  // namespace

TEST(PictureSize, ReadsTheSizeEachFormatDeclares) {
    const std::vector<uint8_t> px(300 * 150 * 4, 90);
    // A GIF whose logical screen is 10 x 10 but whose first frame is 4000 x 20, after an extension.
    const std::string gif = std::string("GIF89a") + bytes({10, 0, 10, 0, 0, 0, 0}) +
                            bytes({0x21, 0xF9, 4, 0, 0, 0, 0, 0}) +
                            bytes({0x2C, 0, 0, 0, 0, 0xA0, 0x0F, 20, 0, 0});
    struct Case {
        const char* what;
        std::string file;
        long long width, height;
    };
    const Case cases[] = {
        {"png", encodePng(300, 150, px.data()), 300, 150},
        {"jpeg", saved(64, 48, [](SDL_Surface* s, SDL_RWops* rw) { IMG_SaveJPG_RW(s, rw, 0, 80); }), 64, 48},
        {"bmp", saved(33, 7, [](SDL_Surface* s, SDL_RWops* rw) { SDL_SaveBMP_RW(s, rw, 0); }), 33, 7},
        {"gif frame larger than its screen", gif, 4000, 20},
        {"webp lossy", webp("VP8 ") + std::string(10, '\0') + bytes({0x2C, 0x01, 0x96, 0x00}), 300, 150},
        {"webp lossless", webp("VP8L") + std::string(5, '\0') + bytes({0x2B, 0x81, 0x25, 0x00}), 300, 151},
        {"webp extended", webp("VP8X") + std::string(8, '\0') + bytes({0x0F, 0x27, 0, 0x31, 0x75, 0}), 10000,
         30002},
    };
    for (const Case& c : cases) {
        const auto size = declaredPictureSize(c.file);
        ASSERT_TRUE(size.has_value()) << c.what;
        EXPECT_EQ(size->width, c.width) << c.what;
        EXPECT_EQ(size->height, c.height) << c.what;
    }
    for (const std::string& notAPicture :
         {std::string("<html>404</html>"), std::string("\x89PNG\r\n\x1a\n", 8),
          std::string("\xFF\xD8\xFF", 3), std::string("GIF89a"), webp("VP8 ")}) {
        EXPECT_FALSE(declaredPictureSize(notAPicture).has_value()) << notAPicture.size() << " bytes";
    }
}

TEST(PictureSize, OversizedPicturesAreNotDecoded) {
    EXPECT_TRUE(pictureSizeAcceptable({kMaxPictureSide, kMaxPicturePixels / kMaxPictureSide}));
    EXPECT_FALSE(pictureSizeAcceptable({kMaxPictureSide + 1, 1}));
    EXPECT_FALSE(pictureSizeAcceptable({1, kMaxPictureSide + 1}));
    EXPECT_FALSE(pictureSizeAcceptable({kMaxPictureSide, kMaxPictureSide}));  // too many pixels
    EXPECT_FALSE(pictureSizeAcceptable({0, 10}));

    // Wide strips of one colour compress to almost nothing; the widest allowed one decodes.
    const std::vector<uint8_t> row((kMaxPictureSide + 1) * 4 * 2, 200);
    EXPECT_NE(decodePicture(encodePng(static_cast<int>(kMaxPictureSide), 2, row.data())), nullptr);
    EXPECT_EQ(decodePicture(encodePng(static_cast<int>(kMaxPictureSide) + 1, 2, row.data())), nullptr);
}

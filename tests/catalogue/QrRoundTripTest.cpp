// What `shelfguide qr` writes, the scanner reads: the labels go through the folder camera and the
// decoder, alone and pasted into a 640 x 480 camera frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HttpTestServer.h"
#include "platform/QrCode.h"
#include "render/FolderCamera.h"
#include "render/PictureCodec.h"

namespace fs = std::filesystem;

namespace {

// The pixels are RGBA without padding, so a row is width x 4 bytes long.
std::optional<std::string> decode(const toolkit::Sprite& s) {
    return platform::decodeQr(s.rgba.data(), s.width, s.height, s.width * 4);
}

// The label scaled down by half and pasted into a grey 640 x 480 frame, off centre.
std::vector<uint8_t> cameraFrame(const toolkit::Sprite& label) {
    // Halving takes every second pixel in both directions and copies its four channels: frame
    // pixel (203, 45) comes from label pixel (6, 10). The loop bounds also cut off what would run
    // past the frame's right or lower edge.
    constexpr int w = 640;
    constexpr int h = 480;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 150);
    for (int y = 0; y < label.height / 2 && y + 40 < h; ++y)
        for (int x = 0; x < label.width / 2 && x + 200 < w; ++x)
            for (int c = 0; c < 4; ++c)
                px[(static_cast<size_t>(y + 40) * w + x + 200) * 4 + c] =
                    label.rgba[(static_cast<size_t>(y * 2) * label.width + x * 2) * 4 + c];
    return px;
}

}  // namespace

TEST(QrRoundTrip, LabelsOfABookAndAServicePointDecodeThroughTheFolderCamera) {
    testkit::TempFolder folder;
    const fs::path out = folder.path() / "labels";
    const std::string command = std::string(SHELFGUIDE_BIN) + " qr --book 10003 --service-point LZ1F001 --out " +
                                out.string() + " > " + (folder.path() / "out.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);

    // The camera is made after the command has run, because its constructor throws for a folder
    // that does not exist, as the next test shows.
    render::FolderCamera camera(out);
    ASSERT_EQ(camera.frames().size(), 2u);  // book-10003.png, service-point-LZ1F001.png
    // The frames come one at a time with the book's label first, so the order of the two calls
    // decides which text is expected.
    const auto book = camera.grab();
    const auto point = camera.grab();
    ASSERT_TRUE(book && point);
    EXPECT_EQ(decode(*book), "?bookId=10003");
    EXPECT_EQ(decode(*point), "?serviceId=LZ1F001");
    EXPECT_EQ(camera.grab(), point);  // the last frame stays

    // At half size and off centre in a larger picture, the code has to be found first and not just
    // read.
    const std::vector<uint8_t> frame = cameraFrame(*point);
    EXPECT_EQ(platform::decodeQr(frame.data(), 640, 480, 640 * 4), "?serviceId=LZ1F001");
}

TEST(QrRoundTrip, AFrameWithoutACodeAndUnknownNamesGiveNothing) {
    const std::vector<uint8_t> grey(640 * 480 * 4, 128);
    EXPECT_FALSE(platform::decodeQr(grey.data(), 640, 480, 640 * 4));
    testkit::TempFolder folder;
    // An unknown book, an unknown service point and no label at all: each must end the command
    // with a failing exit code.
    for (const char* args : {"--book 1", "--service-point NOPE", ""}) {
        const std::string command = std::string(SHELFGUIDE_BIN) + " qr " + args + " --out " +
                                    (folder.path() / "x").string() + " 2> /dev/null";
        const int rc = std::system(command.c_str());
        // std::system returns a wait status, not the exit code. WEXITSTATUS has a meaning only
        // after WIFEXITED has confirmed a normal exit.
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_NE(WEXITSTATUS(rc), 0) << args;
    }
    EXPECT_THROW(render::FolderCamera(folder.path() / "none"), std::runtime_error);
}

TEST(QrRoundTrip, EncodedModulesDecodeWithAQuietZone) {
    const platform::QrModules code = platform::encodeQr("?bookId=123");
    const std::vector<uint8_t> px = platform::qrPixels(code, 4, 4);
    // The picture has 4 light modules on each side of the code and 4 pixels to a module: a code of
    // 21 modules gives (21 + 8) x 4 = 116 pixels a side.
    const int side = (code.size + 8) * 4;
    EXPECT_EQ(platform::decodeQr(px.data(), side, side, side * 4), "?bookId=123");
}

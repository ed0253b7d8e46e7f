// Scanning as the app runs: codes written by `shelfguide qr` (or made here) in 640 x 480 camera
// frames of a folder camera, decoded by the scan screen against the reference service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Frame.h"
#include "HttpTestServer.h"
#include "net/ServiceProcess.h"
#include "platform/QrCode.h"
#include "render/PictureCodec.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// An opaque grey picture, as a camera gives.
std::vector<uint8_t> opaque(int w, int h, uint8_t level) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, level);
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return px;
}

// A grey 640 x 480 frame with the code of `payload` in it, off centre.
void writeFrame(const fs::path& file, const std::string& payload) {
    constexpr int w = 640;
    constexpr int h = 480;
    std::vector<uint8_t> px = opaque(w, h, 140);
    const platform::QrModules code = platform::encodeQr(payload);
    const std::vector<uint8_t> square = platform::qrPixels(code, 6, 4);
    const int side = (code.size + 8) * 6;
    for (int y = 0; y < side; ++y)
        std::copy_n(&square[static_cast<size_t>(y) * side * 4], side * 4,
                    &px[(static_cast<size_t>(y + 60) * w + 260) * 4]);
    const std::string png = render::encodePng(w, h, px.data());
    std::ofstream(file, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
}

// A frame without a code first, then the code.
fs::path camera(const fs::path& folder, const std::string& payload) {
    fs::create_directories(folder);
    const std::vector<uint8_t> grey = opaque(640, 480, 90);
    const std::string png = render::encodePng(640, 480, grey.data());
    std::ofstream(folder / "0.png", std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    writeFrame(folder / "1.png", payload);
    return folder;
}

int runScript(const nettest::ServiceProcess& service, const fs::path& work, const fs::path& cameraDir,
              const std::string& script, const fs::path& shots, std::string& log) {
    const fs::path err = work / (script + ".err");
    const std::string command = std::string(SHELFGUIDE_BIN) + " --headless --service " + service.url() +
                                " --data " + (work / script).string() + " --camera " + cameraDir.string() +
                                " --script " + SG_SOURCE_DIR + "/tests/e2e/scripts/" + script + ".txt --shots " +
                                shots.string() + " 2> " + err.string();
    const int rc = std::system(command.c_str());
    std::ifstream in(err);
    log.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

TEST(ScanJourney, BookCodeUnknownBookAndServicePoint) {
    testkit::TempFolder folder;
    nettest::ServiceProcess service(SG_SERVICE_EXE, folder.path() / "service.db");
    const fs::path shots = fs::path(SG_BINARY_DIR) / "tests" / "e2e" / "shots" / "ScanJourney";
    fs::remove_all(shots);
    struct Case {
        const char* script;
        const char* payload;
    };
    const Case cases[] = {
        {"scan_book", "?bookId=10003"},
        {"scan_unknown", "?bookId=999999"},
        {"scan_service_point", "?serviceId=LZ1F001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string log;
        const fs::path cam = camera(folder.path() / (std::string("camera_") + c.script), c.payload);
        EXPECT_EQ(runScript(service, folder.path(), cam, c.script, shots, log), 0) << log;
    }
    // The camera's picture fills the screen behind the viewfinder once the first frame came.
    Frame scanning = Frame::load((shots / "scan_camera.png").string());
    ASSERT_TRUE(scanning);
    EXPECT_GT(scanning.count(0, 200, 750, 1100, [](Frame::Pixel p) { return std::abs(p.r - 90) < 4; }), 200000);
}

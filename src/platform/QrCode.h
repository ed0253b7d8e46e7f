#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// QR codes: encoding a text into its modules (libqrencode) and finding a code in an RGBA picture
// (zxing-cpp). Nothing here knows what the texts mean.
namespace platform {

// The dark and light modules of a QR code, row by row, without a quiet zone.
struct QrModules {
    int size = 0;
    std::vector<bool> dark;  // size * size, row-major
    bool at(int x, int y) const { return dark[static_cast<size_t>(y) * size + x]; }
};

// The code of `text` (UTF-8, byte mode, error correction level M). Throws std::runtime_error when
// the text is too long for a QR code.
QrModules encodeQr(const std::string& text);

// RGBA pixels of the code: `scale` pixels a module, a quiet zone of `quiet` modules around it.
std::vector<uint8_t> qrPixels(const QrModules& code, int scale, int quiet);

// The text of the first QR code found in an RGBA picture of `stride` bytes a row, or none.
std::optional<std::string> decodeQr(const uint8_t* rgba, int width, int height, int stride);

}  // namespace platform

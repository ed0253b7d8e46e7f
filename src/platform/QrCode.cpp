/*
 * Makes a module grid from a text, paints such a grid as RGBA pixels, and reads a code back out of
 * a picture. The grid from encodeQr is what qrPixels takes; decodeQr works on its own. No state is
 * kept between calls.
 */
#include "platform/QrCode.h"

#include <memory>
#include <stdexcept>

#include <qrencode.h>

// Must stand before the ZXing header: it makes Result::text() a UTF-8 std::string, which decodeQr
// hands on as it is.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace platform {

QrModules encodeQr(const std::string& text) {
    // The pointer frees the library's code on each way out, the throw included. Version 0 lets
    // libqrencode choose the smallest size that fits.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        throw std::runtime_error("cannot make a QR code of \"" + text + "\" (too long?)");
    QrModules out;
    out.size = code->width;
    out.dark.resize(static_cast<size_t>(out.size) * out.size);
    for (size_t i = 0; i < out.dark.size(); ++i)
        out.dark[i] = (code->data[i] & 1) != 0;  // only the lowest bit means dark
    return out;
}

std::vector<uint8_t> qrPixels(const QrModules& code, int scale, int quiet) {
    // The quiet zone counts on both sides: size 21, scale 4, quiet 4 gives (21 + 8) * 4 = 116
    // pixels.
    const int side = (code.size + 2 * quiet) * scale;
    // Filling with 255 makes everything opaque white, so only dark modules are painted and alpha
    // is left alone.
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4, 255);
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size; ++x) {
            if (!code.at(x, y))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                uint8_t* row = &px[(static_cast<size_t>((y + quiet) * scale + dy) * side + (x + quiet) * scale) * 4];
                for (int dx = 0; dx < scale; ++dx) {
                    row[dx * 4] = row[dx * 4 + 1] = row[dx * 4 + 2] = 0;
                }
            }
        }
    }
    return px;
}

std::optional<std::string> decodeQr(const uint8_t* rgba, int width, int height, int stride) {
    // zxing-cpp 1.4 has no RGBA format: RGBX reads the same bytes and skips the fourth.
    const ZXing::ImageView view(rgba, width, height, ZXing::ImageFormat::RGBX, stride);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}

}  // namespace platform

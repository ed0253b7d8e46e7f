/*
 * Finds the width and height that a picture's header declares without decoding its pixels. The
 * leading magic bytes choose a parser, which reads through a view of the input that copies
 * nothing. The integer readers do not check bounds, so a parser must ask `has` or `startsWith`
 * first; bytes that end too soon give nullopt. Zero sizes can come out of the parsers and are
 * refused by the separate limit check.
 */
#include "render/PictureSize.h"

#include <cstdint>

namespace render {

namespace {

// Reads fixed-size integers from a byte string; false once past its end.
class Bytes {
public:
    explicit Bytes(std::string_view b) : b_(b) {}
    // Subtracting after the first test avoids the overflow that `at + n` could have with a large
    // offset.
    bool has(size_t at, size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    uint32_t u8(size_t at) const { return static_cast<uint8_t>(b_[at]); }
    uint32_t be16(size_t at) const { return u8(at) << 8 | u8(at + 1); }
    uint32_t be32(size_t at) const { return be16(at) << 16 | be16(at + 2); }
    uint32_t le16(size_t at) const { return u8(at) | u8(at + 1) << 8; }
    uint32_t le24(size_t at) const { return le16(at) | u8(at + 2) << 16; }
    uint32_t le32(size_t at) const { return le16(at) | le16(at + 2) << 16; }
    bool startsWith(std::string_view magic, size_t at = 0) const {
        return has(at, magic.size()) && b_.substr(at, magic.size()) == magic;
    }
    size_t size() const { return b_.size(); }

private:
    std::string_view b_;
};

// The signature takes 8 bytes and the chunk length 4, which puts the IHDR name at 12 and its width
// and height at 16 and 20.
std::optional<PictureSize> png(const Bytes& b) {
    if (!b.startsWith("IHDR", 12) || !b.has(16, 8)) {
        return std::nullopt;
    }
    return PictureSize{b.be32(16), b.be32(20)};
}

// Walks the markers up to the first start-of-frame, which holds the size.
std::optional<PictureSize> jpeg(const Bytes& b) {
    // Starts after the two-byte start-of-image marker.
    size_t at = 2;
    while (b.has(at, 4)) {
        if (b.u8(at) != 0xFF) {
            return std::nullopt;
        }
        const uint32_t marker = b.u8(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const uint32_t length = b.be16(at + 2);
        // C4, C8 and CC lie in the same range but are not frame headers.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (!b.has(at + 4, 5)) {
                return std::nullopt;
            }
            // After the marker come two length bytes and one precision byte, then height before
            // width.
            return PictureSize{b.be16(at + 7), b.be16(at + 5)};
        }
        if (length < 2) {
            return std::nullopt;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // ends at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

// The larger of the logical screen and the first frame: decoders allocate the frame.
std::optional<PictureSize> gif(const Bytes& b) {
    if (!b.has(6, 7)) {
        return std::nullopt;
    }
    PictureSize size{b.le16(6), b.le16(8)};
    size_t at = 13;
    if (b.u8(10) & 0x80) {
        // Skips the global colour table. Low bits of 7 mean 256 entries of 3 bytes, so the blocks
        // start at 13 + 768 = 781.
        at += 3u * (1u << ((b.u8(10) & 0x07) + 1));
    }
    while (b.has(at, 1)) {
        const uint32_t block = b.u8(at);
        if (block == 0x2C) {  // image descriptor
            if (!b.has(at, 10)) {
                return std::nullopt;
            }
            size.width = std::max<long long>(size.width, b.le16(at + 5));
            size.height = std::max<long long>(size.height, b.le16(at + 7));
            return size;
        }
        if (block != 0x21 || !b.has(at, 2)) {  // only extensions may come before the first frame
            return std::nullopt;
        }
        at += 2;
        // Extension data is a chain of length-prefixed blocks ended by a zero length, which the
        // increment after the loop steps over.
        while (b.has(at, 1) && b.u8(at) != 0) {
            at += 1 + b.u8(at);
        }
        ++at;
    }
    return std::nullopt;
}

std::optional<PictureSize> bmp(const Bytes& b) {
    if (!b.has(14, 12)) {
        return std::nullopt;
    }
    // The height is widened before it is negated, since the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const auto height = static_cast<int32_t>(b.le32(22));  // negative: rows top to bottom
    return PictureSize{static_cast<int32_t>(b.le32(18)),
                       height < 0 ? -static_cast<long long>(height) : height};
}

// The first chunk's name tells the layout. VP8 stores the sizes as they are in 14 bits; VP8L and
// VP8X store them less one, so a stored 99 means 100.
std::optional<PictureSize> webp(const Bytes& b) {
    if (b.startsWith("VP8 ", 12) && b.has(26, 4)) {
        return PictureSize{b.le16(26) & 0x3FFF, b.le16(28) & 0x3FFF};
    }
    if (b.startsWith("VP8L", 12) && b.has(21, 4)) {
        const uint32_t bits = b.le32(21);
        return PictureSize{1 + (bits & 0x3FFF), 1 + ((bits >> 14) & 0x3FFF)};
    }
    if (b.startsWith("VP8X", 12) && b.has(24, 6)) {
        return PictureSize{1 + static_cast<long long>(b.le24(24)), 1 + static_cast<long long>(b.le24(27))};
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> declaredPictureSize(std::string_view bytes) {
    const Bytes b(bytes);
    if (b.startsWith("\x89PNG\r\n\x1a\n")) {
        return png(b);
    }
    if (b.startsWith("\xFF\xD8")) {
        return jpeg(b);
    }
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) {
        return gif(b);
    }
    if (b.startsWith("BM")) {
        return bmp(b);
    }
    if (b.startsWith("RIFF") && b.startsWith("WEBP", 8)) {
        return webp(b);
    }
    return std::nullopt;
}

bool pictureSizeAcceptable(const PictureSize& size) {
    // The sides are tested before the product, which therefore cannot overflow. 8192x4096 just
    // passes; 8192x8192 fails on its pixel count.
    return size.width > 0 && size.height > 0 && size.width <= kMaxPictureSide &&
           size.height <= kMaxPictureSide && size.width * size.height <= kMaxPicturePixels;
}

}  // namespace render

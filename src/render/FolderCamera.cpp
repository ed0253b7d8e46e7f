/*
 * Plays picture files as camera frames: the constructor collects them from a folder or a single
 * file, and each grab moves on by one, then keeps repeating the last picture that loaded.
 */
#include "render/FolderCamera.h"

#include <algorithm>
#include <stdexcept>

#include "render/PictureCodec.h"

namespace render {

namespace {

bool isPicture(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // Lower-casing lets "A.JPG" match; the unsigned char keeps std::tolower defined for bytes
    // above 127.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".gif" || ext == ".webp";
}

}  // namespace

FolderCamera::FolderCamera(const std::filesystem::path& source) {
    std::error_code ec;
    if (std::filesystem::is_directory(source, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(source, ec))
            if (entry.is_regular_file() && isPicture(entry.path()))
                files_.push_back(entry.path());
        // Directory order is unspecified, so sorting makes the sequence repeatable.
        std::sort(files_.begin(), files_.end());
    } else if (std::filesystem::is_regular_file(source, ec) && isPicture(source)) {
        files_.push_back(source);
    }
    if (files_.empty())
        throw std::runtime_error("camera " + source.string() + ": no picture file there");
}

std::shared_ptr<toolkit::Sprite> FolderCamera::grab() {
    if (next_ < files_.size()) {
        if (auto picture = loadPicture(files_[next_].string()))
            last_ = std::move(picture);
        // Advances even when loading failed, so a bad file is tried once and the previous picture,
        // or null at the start, is returned.
        ++next_;
    }
    return last_;
}

}  // namespace render

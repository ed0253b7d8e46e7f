/*
 * Accepts photos uploaded as base64, checks them and stores them in the feedback_photos table,
 * then finds them again through the names a feedback lists. uploadPhoto() answers with a generated
 * name; a photo is tied to a feedback only by that name in the feedback's img_path and by the same
 * user id on both rows. feedbackPhotos() and exportFeedbackPhotos() both rely on storedPhotos()
 * for this matching. Reading and uploading each create the table if needed, so neither has to come
 * first.
 */
#include "service/FeedbackPhotos.h"

#include <openssl/evp.h>

#include <fstream>
#include <stdexcept>

#include "service/ApiError.h"

namespace service {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS feedback_photos("
    " name TEXT PRIMARY KEY, app_user INTEGER NOT NULL, type TEXT NOT NULL, bytes INTEGER NOT NULL,"
    " base64 TEXT NOT NULL, at_ms INTEGER NOT NULL)";

void ensureSchema(Db& db) {
    db.prepare(kSchema).run();
}

// The bytes of a base64 text, or none when it is not base64 (whitespace is not allowed).
std::optional<std::string> decodeBase64(const std::string& text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // Four characters give three bytes, so this is the full room EVP_DecodeBlock writes to,
    // padding included.
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t length = static_cast<size_t>(n);
    // Each trailing "=" takes one byte off: "TQ==" decodes to 3 bytes, two of them padding, which
    // leaves the single byte "M".
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && length > 0; --i) {
        --length;
    }
    out.resize(length);
    return out;
}

std::vector<std::string> splitNames(const std::string& list) {
    std::vector<std::string> names;
    size_t start = 0;
    // `start` may equal the size after a trailing comma; substr then gives an empty name, which is
    // skipped. So "a,,b," yields "a" and "b", and an empty list yields nothing.
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!name.empty()) {
            names.push_back(name);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return names;
}

Json uploadPhoto(ApiCall& call) {
    const std::string text = call.body.text("photo");
    if (text.empty()) {
        throw ApiError(400, "photo is missing");
    }
    // Turns away oversized text before decoding it. The limit of 716800 bytes needs at most 716802
    // / 3 * 4 = 955736 characters.
    if (text.size() > (kMaxFeedbackPhotoBytes + 2) / 3 * 4) {
        throw ApiError(413, "photo is larger than " + std::to_string(kMaxFeedbackPhotoBytes / 1024) + " KiB");
    }
    const std::optional<std::string> bytes = decodeBase64(text);
    if (!bytes) {
        throw ApiError(400, "photo is not base64");
    }
    // Text of the longest accepted length can still decode to 716802 bytes, two over the limit, so
    // the exact size is checked again here.
    if (bytes->size() > kMaxFeedbackPhotoBytes) {
        throw ApiError(413, "photo is larger than " + std::to_string(kMaxFeedbackPhotoBytes / 1024) + " KiB");
    }
    // The type comes from the decoded bytes, not from anything the app says about the picture.
    const std::optional<std::string> type = feedbackPhotoType(*bytes);
    if (!type) {
        throw ApiError(415, "photo is not a JPEG, PNG or WebP picture");
    }
    const std::string name = "photo-" + std::to_string(call.shared.randomId()) + "." + (*type == "jpeg" ? "jpg" : *type);
    // Taken only after all checks, so a rejected photo never gets this far. `durable` is declared
    // later and therefore ends first, while the slot is still held.
    WriteSlot slot(call);
    DurableWrites durable(call.db);
    ensureSchema(call.db);
    // The text is stored as it was sent, while the bytes column holds the decoded size.
    call.db
        .prepare("INSERT INTO feedback_photos(name, app_user, type, bytes, base64, at_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, name)
        .bind(2, call.userId)
        .bind(3, *type)
        .bind(4, static_cast<int64_t>(bytes->size()))
        .bind(5, text)
        .bind(6, call.nowMs)
        .run();
    return name;
}

struct StoredPhoto {
    FeedbackPhoto photo;
    std::string base64;
};

// Photos come in the order img_path lists them, and a name listed twice appears twice. Names
// without a matching row are passed over silently, but an unknown feedback id throws.
std::vector<StoredPhoto> storedPhotos(Db& db, int64_t feedbackId) {
    ensureSchema(db);
    auto find = db.prepare("SELECT app_user, img_path FROM feedback WHERE id = ?1");
    find.bind(1, feedbackId);
    if (!find.step()) {
        throw std::runtime_error("there is no feedback with id " + std::to_string(feedbackId));
    }
    const int64_t user = find.getInt(0);
    const std::vector<std::string> names = splitNames(find.getText(1));
    std::vector<StoredPhoto> photos;
    for (const std::string& name : names) {
        // Requiring the feedback's own user keeps out a photo someone else uploaded, even if its
        // name is listed. The statement ends with each turn of the loop, so the next turn reuses
        // the cached one.
        auto stmt = db.prepare("SELECT type, bytes, base64 FROM feedback_photos WHERE name = ?1 AND app_user = ?2");
        stmt.bind(1, name).bind(2, user);
        if (stmt.step()) {
            photos.push_back({{name, stmt.getText(0), stmt.getInt(1)}, stmt.getText(2)});
        }
    }
    return photos;
}

}  // namespace

std::optional<std::string> feedbackPhotoType(std::string_view b) {
    if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF") {
        return "jpeg";
    }
    if (b.size() >= 8 && b.substr(0, 8) == "\x89PNG\r\n\x1A\n") {
        return "png";
    }
    // Bytes 4 to 7 hold the RIFF chunk size, which varies from file to file, so only the marks on
    // either side are compared.
    if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") {
        return "webp";
    }
    return std::nullopt;
}

std::vector<FeedbackPhoto> feedbackPhotos(Db& db, int64_t feedbackId) {
    std::vector<FeedbackPhoto> photos;
    for (StoredPhoto& p : storedPhotos(db, feedbackId)) {
        photos.push_back(std::move(p.photo));
    }
    return photos;
}

std::vector<std::filesystem::path> exportFeedbackPhotos(Db& db, int64_t feedbackId,
                                                        const std::filesystem::path& folder) {
    // Made before the lookup, so the folder exists afterwards even when the feedback has no photos
    // or its id is unknown.
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> written;
    for (const StoredPhoto& p : storedPhotos(db, feedbackId)) {
        // A failure here or in writing stops the export by throwing; files written for earlier
        // photos stay in the folder.
        const std::optional<std::string> bytes = decodeBase64(p.base64);
        if (!bytes) {
            throw std::runtime_error("photo " + p.photo.name + " is damaged in the store");
        }
        const std::filesystem::path file = folder / p.photo.name;
        // Opening for output truncates, so exporting again into the same folder replaces the
        // earlier files.
        std::ofstream out(file, std::ios::binary);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        if (!out) {
            throw std::runtime_error("cannot write " + file.string());
        }
        written.push_back(file);
    }
    return written;
}

std::vector<ApiRoute> feedbackPhotoRoutes() {
    return {{"/app/suggest/photo", Access::Member, uploadPhoto}};
}

}  // namespace service

/*
 * Checks the service's photo upload for feedback: which contents are accepted, who may upload, and
 * how stored photos are tied to a feedback. Pictures are built as raw bytes, sent as base64 in a
 * JSON body, and answered with a stored name. That name is then listed in a feedback's imgPath,
 * after which the test opens the service's database file itself to read the photos back and write
 * them to a folder.
 */
#include <openssl/evp.h>

#include <fstream>

#include "ServiceFixture.h"
#include "service/Database.h"
#include "service/FeedbackPhotos.h"

namespace servicetest {
namespace {

// Base64 turns each started group of three bytes into four characters, so the 1007 bytes of kJpeg
// become 4 * 336 = 1344. EVP_EncodeBlock also writes a NUL after the text, which lands on the
// string's own terminator. Its return value leaves that NUL out.
std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// The explicit length belongs to the leading bytes, and the NUL filling with a tail after it shows
// up any step that would cut the picture at its first zero byte.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(1000, '\0') + "end";
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "rest of a picture";

class FeedbackPhotos : public ServiceTest {
protected:
    static std::filesystem::path dbPath() { return dir_->path() / "service.db"; }
    static Reply upload(const std::string& bytes, int64_t user) {
        return post("/app/suggest/photo", {{"photo", base64(bytes)}}, user);
    }
};

TEST_F(FeedbackPhotos, ArePictureTypesToldByContentUnderTheSizeLimit) {
    int64_t user = openApp("photo-limits");
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"jpeg", kJpeg, 200},
        {"png", kPng, 200},
        {"webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), 200},
        {"text named like a picture", "GIF89a? no, plain text", 415},
        {"html error page", "<html>404</html>", 415},
        {"just over the limit", std::string("\xFF\xD8\xFF", 3) + std::string(service::kMaxFeedbackPhotoBytes - 2, 'x'), 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = upload(c.bytes, user);
        EXPECT_EQ(reply.status, c.status) << reply.body.dump();
    }
    EXPECT_EQ(post("/app/suggest/photo", {{"photo", "not base64!"}}, user).status, 400);
    EXPECT_EQ(post("/app/suggest/photo", {{"photo", ""}}, user).status, 400);
    // Guests cannot upload.
    EXPECT_NE(upload(kJpeg, 0).status, 200);
}

TEST_F(FeedbackPhotos, AreKeptBesideTheirFeedbackForItsSenderAndWrittenOutForStaff) {
    int64_t sender = openApp("photo-sender");
    int64_t other = openApp("photo-other");
    Reply first = upload(kJpeg, sender);
    Reply second = upload(kPng, sender);
    Reply foreign = upload(kPng, other);
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(second.status, 200);
    ASSERT_EQ(foreign.status, 200);
    const std::string a = first.data().get<std::string>();
    const std::string b = second.data().get<std::string>();
    const std::string c = foreign.data().get<std::string>();
    EXPECT_TRUE(a.ends_with(".jpg")) << a;
    EXPECT_TRUE(b.ends_with(".png")) << b;
    // The feedback names its photos; one of another user's is not its own and is left out.
    Reply sent = post("/app/suggest", {{"appUser", sender}, {"message", "门口有积水"}, {"imgPath", a + "," + b + "," + c}},
                      sender);
    ASSERT_EQ(sent.status, 200);
    const int64_t feedbackId = sent.data().get<int64_t>();

    service::Db db(dbPath().string());
    const auto photos = service::feedbackPhotos(db, feedbackId);
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].name, a);
    EXPECT_EQ(photos[0].type, "jpeg");
    // The recorded size is that of the decoded picture, 1007, not of the 1344 characters sent.
    EXPECT_EQ(photos[0].bytes, static_cast<int64_t>(kJpeg.size()));
    EXPECT_EQ(photos[1].type, "png");

    const std::filesystem::path out = dir_->path() / "photos-out";
    const auto files = service::exportFeedbackPhotos(db, feedbackId, out);
    ASSERT_EQ(files.size(), 2u);
    // Binary mode and a whole-file compare prove that the export keeps the bytes unchanged, NULs
    // included.
    std::ifstream in(files[0], std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, kJpeg);
    EXPECT_THROW(service::feedbackPhotos(db, 999999), std::runtime_error);
}

}  // namespace
}  // namespace servicetest

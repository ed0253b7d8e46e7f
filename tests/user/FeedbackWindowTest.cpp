// The feedback window: the character limit, the photo tiles, the send lock and a failed send.
#include <openssl/evp.h>

#include <random>
#include <set>

#include "UserCentreFixture.h"
#include "toolkit/Utf8.h"
#include "ui/TotalViewMgr.h"
#include "user/AdImageTemplate.h"
#include "user/FeedbackPhotoUpload.h"
#include "user/SendFeedbackWindow.h"

using namespace usertest;

namespace {

const char* kSuggest = "/app/suggest";
const char* kPhoto = "/app/suggest/photo";

// Counts pieces, not bytes: one Chinese character is three bytes in UTF-8.
std::string repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

struct FeedbackFixture : UserCentreFixture {
    SendFeedbackWindow* window = nullptr;
    void SetUp() override {
        UserCentreFixture::SetUp();
        window = open<SendFeedbackWindow>("SendFeedbackWindow");
        ASSERT_NE(window, nullptr);
        frames(1);
    }
    void type(const std::string& text) {
        // The field has to be editing before it is given text. Later calls add to what is already
        // there.
        window->inputField->ActivateInputField();
        window->inputField->OnTextInput(text);
        frames(1);
    }
    // Picks a photo for the window's empty tile.
    AdImageTemplate* pickPhoto() {
        for (const auto& tile : window->adImageTemplates) {
            if (tile && !tile->bHaveImage) {
                // The pointer is taken before the press, because a successful pick can add a new
                // empty tile to the list and so invalidate the loop's reference. Returning at once
                // also keeps the loop from going on over the changed list.
                AdImageTemplate* picked = tile.get();
                picked->mButton->Press();
                // The host's answer is addressed by object name, so it has to carry the name of
                // this tile.
                answerPhoto(picked->gameObject().name());
                return picked;
            }
        }
        // Reached when every tile already holds a photo.
        return nullptr;
    }
    // Only the colour tells the two states apart here; the button can be pressed in either, and
    // the tests do so.
    bool looksActive() const { return window->mImgBtn->color == window->btnColors[1]; }
    bool windowOpen() { return manager().liveWindow("SendFeedbackWindow") != nullptr; }
};

}  // namespace

TEST_F(FeedbackFixture, TheTwoHundredAndFirstCharacterIsRefusedAndTheCounterCountsCharacters) {
    EXPECT_EQ(window->mTextNumCnt->text(), "0/200");
    type(repeat("馆", 199));
    EXPECT_EQ(window->mTextNumCnt->text(), "199/200");
    type("书");
    EXPECT_EQ(window->mTextNumCnt->text(), "200/200");
    type("多");
    EXPECT_EQ(window->mTextNumCnt->text(), "200/200");
    // 200 characters of three bytes each are 600 bytes, so a limit counted in bytes would have cut
    // the text much earlier.
    EXPECT_EQ(toolkit::decodeUtf8(window->inputField->text()).size(), 200u);
    // The refused character is dropped; it does not replace the last one.
    EXPECT_TRUE(window->inputField->text().ends_with("书"));
}

TEST_F(FeedbackFixture, TheButtonWakesAtFiveCharactersOrOnePhoto) {
    type("四个字符");
    EXPECT_FALSE(looksActive());
    window->mBtnSendFeedback->Press();
    // A few frames give a wrongly started request time to reach the service before its absence is
    // checked.
    frames(5);
    EXPECT_TRUE(service.to(kSuggest).empty());
    // The full-width mark is the fifth character, which reaches the limit.
    type("！");
    EXPECT_TRUE(looksActive());

    // A fresh window: one photo and no text is enough, and sends an empty message.
    manager().CloseWindow("SendFeedbackWindow");
    frames(1);
    window = open<SendFeedbackWindow>("SendFeedbackWindow");
    frames(1);
    EXPECT_FALSE(looksActive());
    service.reply(kPhoto, R"({"code":200,"msg":"ok","data":"photo-9.png"})");
    ASSERT_NE(pickPhoto(), nullptr);
    EXPECT_TRUE(looksActive());
    window->mBtnSendFeedback->Press();
    ASSERT_TRUE(runUntil([&] { return !windowOpen(); }));
    ASSERT_EQ(service.to(kSuggest).size(), 1u);
    // The imgPath is the data value of the photo reply, and the message is present though empty.
    EXPECT_EQ(service.to(kSuggest)[0].body, R"({"appUser":77,"message":"","imgPath":"photo-9.png"})");
}

TEST_F(FeedbackFixture, FivePhotosLeaveNoEmptyTileAndARemovalRestoresExactlyOne) {
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(pickPhoto(), nullptr) << i;
    // Each pick so far added an empty tile, but the fifth does not: five is the most the window
    // holds.
    EXPECT_EQ(window->tileCount(), 5);
    EXPECT_TRUE(window->bNoneAdBtn());
    // A tile from the middle, so the kept ones lie on both sides of the gap.
    AdImageTemplate* second = window->adImageTemplates.at(1).get();
    const std::string removedName = second->gameObject().name();
    second->mButton->Press();  // a tile holding a photo removes itself
    frames(1);
    // Four kept photos and one new empty tile make five again.
    EXPECT_EQ(window->tileCount(), 5);
    int empty = 0;
    std::set<std::string> names;
    for (const auto& tile : window->adImageTemplates) {
        empty += tile->bHaveImage ? 0 : 1;
        names.insert(tile->gameObject().name());
    }
    EXPECT_EQ(empty, 1);
    // Names stay unique among the live tiles: they are the photos' files and the answers' addresses.
    EXPECT_EQ(names.size(), 5u);
    // The new empty tile picks into a file of its own, not over a kept photo.
    ASSERT_NE(pickPhoto(), nullptr);
    EXPECT_TRUE(window->bNoneAdBtn());
}

TEST_F(FeedbackFixture, ASecondTapWhileSendingSendsNothingMore) {
    service.reply(kPhoto, R"({"code":200,"msg":"ok","data":"photo-1.png"})");
    type("这是一条建议");
    ASSERT_NE(pickPhoto(), nullptr);
    // Both taps before any reply is handled (replies are taken between frames).
    window->mBtnSendFeedback->Press();
    // The first press has already locked the window, so this one must be ignored.
    window->mBtnSendFeedback->Press();
    ASSERT_TRUE(runUntil([&] { return !windowOpen(); }));
    // Extra frames, so that a second send would have had time to arrive and be counted.
    frames(10);
    EXPECT_EQ(service.to(kPhoto).size(), 1u);
    ASSERT_EQ(service.to(kSuggest).size(), 1u);
    EXPECT_EQ(service.to(kSuggest)[0].body, R"({"appUser":77,"message":"这是一条建议","imgPath":"photo-1.png"})");
}

TEST_F(FeedbackFixture, AFailedSendKeepsTheTextAndPhotosForAnotherTry) {
    service.reply(kPhoto, R"({"code":200,"msg":"ok","data":"photo-2.png"})");
    type("希望延长开放时间");
    ASSERT_NE(pickPhoto(), nullptr);
    ASSERT_NE(pickPhoto(), nullptr);
    // Nobody listens on port 1: the send fails.
    UrlUtil::setUrlHeader("http://127.0.0.1:1");
    window->mBtnSendFeedback->Press();
    // The lock is set within the press itself, before any frame runs.
    ASSERT_TRUE(window->bLock);
    // A failed send ends by releasing the lock, without which no second try would be possible.
    ASSERT_TRUE(runUntil([&] { return !window->bLock; }));
    // The working address is put back so that the next press reaches the test service.
    UrlUtil::setUrlHeader(service.url());
    EXPECT_TRUE(windowOpen());
    EXPECT_EQ(window->inputField->text(), "希望延长开放时间");
    // Two photos and the empty tile that follows them.
    ASSERT_EQ(window->tileCount(), 3);
    EXPECT_TRUE(window->adImageTemplates[0]->bHaveImage);
    EXPECT_TRUE(window->adImageTemplates[1]->bHaveImage);
    EXPECT_GT(app.ui.toasts->transform().childCount(), 0);  // "发送失败，请稍后重试"

    window->mBtnSendFeedback->Press();
    ASSERT_TRUE(runUntil([&] { return !windowOpen(); }));
    // One upload for each photo, all from the second try; the first never reached this service.
    EXPECT_EQ(service.to(kPhoto).size(), 2u);
    ASSERT_EQ(service.to(kSuggest).size(), 1u);
    // The paths are joined with a comma. They are equal because the service gives the same reply
    // to both uploads.
    EXPECT_EQ(service.to(kSuggest)[0].body,
              R"({"appUser":77,"message":"希望延长开放时间","imgPath":"photo-2.png,photo-2.png"})");
}

TEST_F(FeedbackFixture, APhotoLargerThanTheServiceTakesGoesAsASmallerJpeg) {
    service.reply(kPhoto, R"({"code":200,"msg":"ok","data":"photo-3.jpg"})");
    // Noise does not compress: this PNG is well over the limit.
    const int side = 600;
    // Four bytes a pixel: 600 x 600 x 4 = 1,440,000 bytes of noise.
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
    // A fixed seed gives the same picture on each run.
    std::mt19937 random(7);
    for (auto& b : rgba)
        b = static_cast<uint8_t>(random());
    const std::string png = render::encodePng(side, side, rgba.data());
    // The test means something only if the source really exceeds the limit, so this is checked
    // first.
    ASSERT_GT(png.size(), FeedbackPhotoUpload::kMaxBytes);
    AdImageTemplate* tile = window->adImageTemplates.at(0).get();
    const std::string name = tile->gameObject().name();
    tile->mButton->Press();
    // The file is written by hand because the picture must be this one. It holds PNG data under a
    // .jpg name, so loading it has to go by the content. The temporary stream closes at the end of
    // the statement, before the message announces the file.
    std::ofstream(data.path() / (name + ".jpg"), std::ios::binary) << png;
    scene.postMessage(name, "onImagePath", "ok");
    ASSERT_TRUE(runUntil([&] { return tile->bHaveImage; }));
    window->mBtnSendFeedback->Press();
    ASSERT_TRUE(runUntil([&] { return !windowOpen(); }));
    ASSERT_EQ(service.to(kPhoto).size(), 1u);
    const std::string body = service.to(kPhoto)[0].body;
    const std::string b64 = nlohmann::json::parse(body)["photo"].get<std::string>();
    // Every four Base64 characters stand for three bytes, so this is room enough for the decoded
    // photo.
    std::string bytes(b64.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                  reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
    ASSERT_GT(n, 0);
    // EVP_DecodeBlock counts the bytes that stand for padding as well, up to two of them, hence
    // the allowance.
    EXPECT_LE(static_cast<size_t>(n), FeedbackPhotoUpload::kMaxBytes + 2);
    // These three bytes open a JPEG file, so the PNG was really converted.
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
    const auto decoded = render::decodePicture(bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_LE(std::max(decoded->width, decoded->height), 1600);
}

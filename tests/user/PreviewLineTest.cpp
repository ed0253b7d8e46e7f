// The notice line's one-line preview, measured with a fixed advance per character.
#include <gtest/gtest.h>

#include "toolkit/Font.h"
#include "user/FeedbackTemplate.h"

namespace {

// Every character 30 pixels wide.
int fixed30(std::u32string_view s) {
    return static_cast<int>(s.size()) * 30;
}

}  // namespace

TEST(FeedbackTemplatePreview, CutsOnlyWhatDoesNotFit) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::string expected;
    } cases[] = {
        {"fits exactly", "一二三四五六七八九十", 300, "一二三四五六七八九十"},
        {"empty", "", 0, ""},
        // 300 / 44 = 6 taken unmeasured; then 7 (7+1+1 = 9 chars = 270 fits), 8 (10 = 300 fits),
        // 9 (11 = 330 does not): nine characters and the dots.
        {"one too many", "一二三四五六七八九十一", 300, "一二三四五六七八九..."},
        {"narrower than one unmeasured step", "一二三四", 40, "一..."},
        {"ASCII counts characters, not bytes", "abcdefghijkl", 300, "abcdefghi..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(previewLine(c.text, c.width, fixed30), c.expected);
    }
}

TEST(FeedbackTemplatePreview, TakesTheFirstCharactersWithoutMeasuringThem) {
    // The first floor(300 / 44) = 6 characters are never measured on their own: the measure only
    // sees the whole text and then texts of at least 6 + 1 + 2 characters.
    std::vector<size_t> measured;
    auto spy = [&measured](std::u32string_view s) {
        measured.push_back(s.size());
        return static_cast<int>(s.size()) * 40;
    };
    const std::string out = previewLine("一二三四五六七八九十一二", 300, spy);
    EXPECT_EQ(out, "一二三四五六七...");
    ASSERT_FALSE(measured.empty());
    for (size_t i = 1; i < measured.size(); ++i)
        EXPECT_GE(measured[i], 9u);
}

TEST(FeedbackTemplatePreview, RealGlyphAdvancesKeepTheLineInsideItsWidth) {
    toolkit::Font& font = toolkit::FontLibrary::shared().get(FeedbackTemplate::kPreviewFont, FeedbackTemplate::kPreviewSize);
    auto measure = [&font](std::u32string_view s) { return font.measure(s); };
    const std::string long_text = "本馆开放时间调整：自9月1日起，周一至周日 9:00-21:00，法定节假日另行通知，请读者合理安排到馆时间。";
    const std::string preview = previewLine(long_text, 568, measure);
    ASSERT_NE(preview, long_text);
    EXPECT_TRUE(preview.ends_with("..."));
    EXPECT_LE(font.measureUtf8(preview), 568 + font.measureUtf8("..."));
}

// Text handling of the toolkit: UTF-8, rich-text markup, font lookup and measuring, line layout.
#include <gtest/gtest.h>

#include "toolkit/Font.h"
#include "toolkit/FontLookup.h"
#include "toolkit/RichText.h"
#include "toolkit/TextLayout.h"
#include "toolkit/Utf8.h"

using namespace toolkit;

TEST(Utf8, RoundTripsAndReplacesMalformedBytes) {
    const std::string text = "a\xE4\xB8\xADz\xF0\x9F\x98\x80";  // a 中 z 😀
    EXPECT_EQ(decodeUtf8(text), (std::u32string{U'a', 0x4E2D, U'z', 0x1F600}));
    EXPECT_EQ(encodeUtf8(decodeUtf8(text)), text);

    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"\xE4\xB8", {0xFFFD, 0xFFFD}},              // truncated sequence at the end
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong '/'
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
        {"\xFFx", {0xFFFD, U'x'}},
        {"\xE4x\xAD", {0xFFFD, U'x', 0xFFFD}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.bytes.size();
    }
}

TEST(RichText, SplitsRunsByColourAndSize) {
    const auto runs = parseRichText("距离<color=#FF8800>12</color>米<size=40>大</size>\n下");
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0], (TextRun{U"距离", std::nullopt, std::nullopt}));
    EXPECT_EQ(runs[1], (TextRun{U"12", Color{0xFF, 0x88, 0x00, 255}, std::nullopt}));
    EXPECT_EQ(runs[2], (TextRun{U"米", std::nullopt, std::nullopt}));
    EXPECT_EQ(runs[3].size, 40);
    EXPECT_EQ(runs[3].text, U"大");
    EXPECT_EQ(runs[4], (TextRun{U"\n下", std::nullopt, std::nullopt}));
}

TEST(RichText, NestsAndKeepsMalformedTagsAsText) {
    const auto nested = parseRichText("<size=30><color=#00000080>a</color>b</size>c");
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[0], (TextRun{U"a", Color{0, 0, 0, 0x80}, 30}));
    EXPECT_EQ(nested[1], (TextRun{U"b", std::nullopt, 30}));
    EXPECT_EQ(nested[2], (TextRun{U"c", std::nullopt, std::nullopt}));

    struct Case {
        const char* input;
        const char* visible;
    };
    const Case cases[] = {
        {"a<b", "a<b"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<color=red>x</color>", "<color=red>x</color>"},  // named colours are not markup here
        {"<size=-3>x", "<size=-3>x"},
        {"<size=1e9>x", "<size=1e9>x"},
        {"x</size>", "x</size>"},
        {"<color=#12345G>x", "<color=#12345G>x"},
        {"<size=20>unclosed", "unclosed"},
        {"<color=\"#FFFFFF\">q</color>", "q"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stripRichText(c.input), c.visible) << c.input;
    }
}

TEST(FontLookup, FindsInstalledFamiliesAndRejectsSubstitutes) {
    const FontFile wqy = findFontFile("WenQuanYi Micro Hei");
    ASSERT_FALSE(wqy.path.empty());
    EXPECT_EQ(findFontFile("wenquanyi micro hei").path, wqy.path);
    EXPECT_EQ(fallbackFontFile().path, wqy.path);
    // A family the machine does not have is not silently replaced by fontconfig's best guess.
    EXPECT_TRUE(findFontFile("苹方黑体-准-简").path.empty());
    EXPECT_TRUE(findFontFile("").path.empty());
}

TEST(Font, MissingFamilyMeasuresWithTheFallback) {
    Font& missing = FontLibrary::shared().get("苹方黑体-准-简", 24);
    Font& wqy = FontLibrary::shared().get("WenQuanYi Micro Hei", 24);
    EXPECT_TRUE(missing.usesFallback());
    EXPECT_EQ(missing.measureUtf8("读者须知ABC"), wqy.measureUtf8("读者须知ABC"));
    // A CJK ideograph of this face is one em wide.
    EXPECT_EQ(wqy.glyphAdvance(U'书'), 24);
    EXPECT_EQ(wqy.measureUtf8("书书书"), 72);
    EXPECT_EQ(wqy.glyphAdvance(U'\n'), 0);
    EXPECT_EQ(&FontLibrary::shared().get("WenQuanYi Micro Hei", 24), &wqy);
}

TEST(Font, FallsBackPerGlyphWhenTheFamilyLacksIt) {
    Font& dejavu = FontLibrary::shared().get("DejaVu Sans", 20);
    if (dejavu.usesFallback()) {
        GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    Font& wqy = FontLibrary::shared().get("WenQuanYi Micro Hei", 20);
    // Latin comes from DejaVu, the ideograph from the fallback face.
    EXPECT_NE(dejavu.faceFor(U'A'), dejavu.faceFor(U'图'));
    EXPECT_EQ(dejavu.glyphAdvance(U'图'), wqy.glyphAdvance(U'图'));
    EXPECT_GT(dejavu.glyphAdvance(U'图'), 0);
    // Sizes from outside text are clamped rather than trusted.
    EXPECT_EQ(FontLibrary::shared().get("", 100000).size(), FontLibrary::kMaxSize);
    EXPECT_EQ(FontLibrary::shared().get("", 0).size(), FontLibrary::kMinSize);
}

TEST(TextLayout, WrapsChineseAnywhereAndLatinAtSpaces) {
    TextStyle style;
    style.size = 20;
    // Ten ideographs of 20 px in a 100 px box: two lines of five.
    auto layout = layoutText(parseRichText("一二三四五六七八九十"), style, 100, 0);
    EXPECT_EQ(layout.lines, 2);
    EXPECT_FLOAT_EQ(layout.width, 100);
    ASSERT_EQ(layout.glyphs.size(), 10u);
    EXPECT_FLOAT_EQ(layout.glyphs[5].x, 0);
    EXPECT_GT(layout.glyphs[5].baseline, layout.glyphs[4].baseline);

    Font& font = FontLibrary::shared().get("", 20);
    const float word = font.measureUtf8("hello");
    auto latin = layoutText(parseRichText("hello hello"), style, word + 5, 0);
    EXPECT_EQ(latin.lines, 2);
    EXPECT_FLOAT_EQ(latin.width, word);
    EXPECT_FLOAT_EQ(latin.glyphs.back().x + latin.glyphs.back().advance, word);

    // A single word wider than the box breaks between characters instead of overflowing forever.
    auto longWord = layoutText(parseRichText("abcdefghijklmnop"), style, 40, 0);
    EXPECT_GT(longWord.lines, 2);
    EXPECT_LE(longWord.width, 40);
}

TEST(TextLayout, PreferredSizesAndAlignment) {
    TextStyle style;
    style.size = 20;
    const auto runs = parseRichText("一二\n三<size=40>四</size>");
    EXPECT_FLOAT_EQ(preferredTextWidth(runs, style), 60);  // second line: 20 + 40
    Font& small = FontLibrary::shared().get("", 20);
    Font& big = FontLibrary::shared().get("", 40);
    EXPECT_FLOAT_EQ(preferredTextHeight(runs, style, 1000), small.lineHeight() + big.lineHeight());
    // Wrapping at 20 px puts every character on its own line.
    EXPECT_FLOAT_EQ(preferredTextHeight(runs, style, 20), 3 * small.lineHeight() + big.lineHeight());

    style.align = HorizontalAlign::Center;
    style.valign = VerticalAlign::Middle;
    auto centred = layoutText(parseRichText("中"), style, 100, 100);
    ASSERT_EQ(centred.glyphs.size(), 1u);
    EXPECT_FLOAT_EQ(centred.glyphs[0].x, 40);
    EXPECT_FLOAT_EQ(centred.glyphs[0].baseline, (100 - small.lineHeight()) / 2.0f + small.ascent());
    style.align = HorizontalAlign::Right;
    EXPECT_FLOAT_EQ(layoutText(parseRichText("中"), style, 100, 100).glyphs[0].x, 80);
}

TEST(TextLayout, LineCountsOfEdgeCases) {
    TextStyle style;
    style.size = 20;
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"", 100, 1},
        {"\n", 100, 2},
        {"a\n\nb", 100, 3},
        {"          ", 30, 1},  // spaces never force a wrap
        {"   一二三四五六", 50, 4},
        {"一二三", 0, 3},  // a box narrower than one character still puts one on each line
        {"one two three", 1e9f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layoutText(parseRichText(c.text), style, c.width, 0).lines, c.lines) << c.text;
    }
}

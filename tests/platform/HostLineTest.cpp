/*
 * Checks the text layer beneath the feeds in isolation: parseHostLine turns one line into object,
 * method and text, isHostText decides which bytes count as text, and HostLineSplitter cuts a byte
 * stream into lines of limited length. The tests are tables of inputs and results, with no host,
 * thread or clock involved. Split gathers what the splitter reports through its two callbacks.
 */
#include "platform/HostLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::HostLineSplitter;
using platform::HostMessage;
using platform::isHostText;
using platform::parseHostLine;

TEST(HostLine, ParsesObjectMethodAndText) {
    // An empty object name marks a line without '@': the parser does not fill in a default itself.
    // Spaces around the text are trimmed, those inside it kept.
    struct Case {
        const char* line;
        HostMessage expected;
    };
    const Case cases[] = {
        {"SdkLocaltiion 13100012.5&4740020.25&1", {"", "SdkLocaltiion", "13100012.5&4740020.25&1"}},
        {"SdkLocaltiion error\r", {"", "SdkLocaltiion", "error"}},
        {"  ChangeTitle   一层 大厅  ", {"", "ChangeTitle", "一层 大厅"}},
        {"ExitLocaltion", {"", "ExitLocaltion", ""}},
        {"@AvatarView onImagePath ok", {"AvatarView", "onImagePath", "ok"}},
        {"@Tile_2\tonImagePath\tFail", {"Tile_2", "onImagePath", "Fail"}},
        {"_m2 x", {"", "_m2", "x"}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto message = parseHostLine(c.line, &error);
        ASSERT_TRUE(message.has_value()) << c.line << ": " << error;
        EXPECT_EQ(*message, c.expected) << c.line;
    }
}

TEST(HostLine, RefusesMalformedLinesWithAReason) {
    struct Case {
        // A std::string because the last case contains a NUL byte, at which a C string would end;
        // its length of 15 is given explicitly.
        std::string line;
        const char* reason;
    };
    const Case cases[] = {
        {"", "empty"},
        {"   \t", "empty"},
        {"@ SdkLocaltiion 1&2&3", "'@' must be followed"},
        {"@Obj", "method name is missing"},
        {"1abc text", "not a method name"},
        {"Sdk-Localtiion 1&2&3", "not a method name"},
        {"SdkLocaltiion: 1&2&3", "not a method name"},
        {"ChangeTitle \xff\xfe", "not UTF-8"},
        {std::string("ChangeTitle a\0b", 15), "not UTF-8"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseHostLine(c.line, &error).has_value()) << c.line;
        // Matches a fragment, so the wording around it is free to change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(HostLine, TellsUtf8FromOtherBytes) {
    struct Case {
        // The last case is a NUL byte: valid UTF-8, yet refused as host text.
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"plain", true},
        {"无法获取当前位置信息", true},
        {"\xF0\x9F\x93\x9A", true},   // a four-byte character
        {"\xE4\xB8", false},          // cut short
        {"\xC0\xAF", false},          // overlong '/'
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"ab\x80", false},            // a lone continuation byte
        {std::string("\0", 1), false},
    };
    for (const Case& c : cases) {
        // PrintToString escapes the broken bytes, which would garble the failure message.
        EXPECT_EQ(isHostText(c.text), c.ok) << testing::PrintToString(c.text);
    }
}

namespace {

// Results pile up over several feed calls, so one Split can follow a whole stream. For a refused
// line the splitter passes its length, not its text.
struct Split {
    std::vector<std::string> lines;
    std::vector<size_t> refused;

    void feed(HostLineSplitter& splitter, std::string_view bytes) {
        splitter.feed(
            bytes, [this](std::string l) { lines.push_back(std::move(l)); },
            [this](size_t n) { refused.push_back(n); });
    }
    void finish(HostLineSplitter& splitter) {
        splitter.finish([this](std::string l) { lines.push_back(std::move(l)); },
                        [this](size_t n) { refused.push_back(n); });
    }
};

}  // namespace

TEST(HostLine, SplitterJoinsPiecesAndDropsCarriageReturns) {
    // The last line has no newline, so finish has to deliver it. The blank line comes out as an
    // empty string: skipping it is not the splitter's job.
    const std::string stream = "SdkLocaltiion 1&2&1\r\nChangeTitle a\n\nExitLocaltion";
    // Every way of cutting the stream in two gives the same lines.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        HostLineSplitter splitter;
        Split split;
        split.feed(splitter, std::string_view(stream).substr(0, cut));
        split.feed(splitter, std::string_view(stream).substr(cut));
        split.finish(splitter);
        EXPECT_EQ(split.lines,
                  (std::vector<std::string>{"SdkLocaltiion 1&2&1", "ChangeTitle a", "", "ExitLocaltion"}))
            << "cut at " << cut;
        EXPECT_TRUE(split.refused.empty());
    }
}

TEST(HostLine, SplitterRefusesOnlyTheOversizedLine) {
    HostLineSplitter splitter(10);
    Split split;
    split.feed(splitter, "0123456789\n");  // exactly the limit
    split.feed(splitter, "0123456");
    split.feed(splitter, "789A");  // now past the limit, in a second piece
    // The newline completes a refused line of 7 + 4 + 5 = 16 bytes, reported once with its full
    // length although it came in three pieces. "next" shows that the splitter has recovered.
    split.feed(splitter, "BCDEF\nnext\n");
    split.feed(splitter, std::string(25, 'x'));
    split.finish(splitter);  // an oversized line at the end of the stream is refused too
    EXPECT_EQ(split.lines, (std::vector<std::string>{"0123456789", "next"}));
    EXPECT_EQ(split.refused, (std::vector<size_t>{16, 25}));
}

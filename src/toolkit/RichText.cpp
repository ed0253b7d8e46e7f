/*
 * Splits UTF-8 label text into styled runs in one scan from left to right. The text is decoded
 * first, so positions count characters, not bytes. readTag both recognises a tag and updates the
 * stack of open tags; parseRichText then ends the current run and derives the next style from that
 * stack. stripRichText goes through the same parser, so both agree on what counts as markup.
 */
#include "toolkit/RichText.h"

#include <charconv>

#include "toolkit/Utf8.h"

namespace toolkit {

namespace {

enum class TagKind { Color, Size };

struct OpenTag {
    TagKind kind;
    std::optional<Color> color;
    std::optional<int> size;
};

// One non-ASCII character empties the whole result, which readTag takes as "not a tag", just like
// "<>".
std::string asciiOf(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c > 0x7F) {
            return {};
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Reads the tag starting at `text[0] == '<'`; gives its length or 0 when it is not markup.
size_t readTag(std::u32string_view text, std::vector<OpenTag>& stack) {
    // The first '>' ends the body. In "< b <size=20>" the body starting at the first '<' is
    // refused, the scan moves on one character, and the inner tag is still found.
    const size_t close = text.find(U'>');
    if (close == std::u32string_view::npos) {
        return 0;
    }
    const std::string body = asciiOf(text.substr(1, close - 1));
    if (body.empty()) {
        return 0;
    }
    // Removes the innermost open tag of that kind, even when a tag of the other kind was opened
    // after it; that one stays open.
    auto popLast = [&stack](TagKind kind) {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (it->kind == kind) {
                // erase needs a forward iterator, and base() alone would point one element past
                // the match.
                stack.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    };
    if (body == "/color") {
        return popLast(TagKind::Color) ? close + 1 : 0;
    }
    if (body == "/size") {
        return popLast(TagKind::Size) ? close + 1 : 0;
    }
    if (body.rfind("color=", 0) == 0) {
        std::string_view value(body);
        value.remove_prefix(6);
        // Quotes are optional, but are removed only as a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        auto color = Color::parseHex(value);
        if (!color) {
            return 0;
        }
        stack.push_back({TagKind::Color, color, std::nullopt});
        return close + 1;
    }
    if (body.rfind("size=", 0) == 0) {
        const char* first = body.data() + 5;
        const char* last = body.data() + body.size();
        int size = 0;
        auto [ptr, ec] = std::from_chars(first, last, size);
        // The number must fill the whole value: "12px" stops at 'p' and is refused, as are zero,
        // negative and overflowing sizes.
        if (ec != std::errc() || ptr != last || size <= 0) {
            return 0;
        }
        stack.push_back({TagKind::Size, std::nullopt, size});
        return close + 1;
    }
    return 0;
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view utf8) {
    const std::u32string text = decodeUtf8(utf8);
    std::vector<TextRun> runs;
    std::vector<OpenTag> stack;
    // Later tags overwrite earlier ones, so the innermost wins and the outer value returns once it
    // is closed.
    auto current = [&stack] {
        TextRun style;
        for (const OpenTag& tag : stack) {
            if (tag.kind == TagKind::Color) {
                style.color = tag.color;
            } else {
                style.size = tag.size;
            }
        }
        return style;
    };
    TextRun run = current();
    auto flush = [&] {
        if (!run.text.empty()) {
            runs.push_back(run);
        }
        // Runs even when nothing was stored, so a tag at the very start, or right after another,
        // still sets the style.
        run = current();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == U'<') {
            const size_t used = readTag(std::u32string_view(text).substr(i), stack);
            if (used > 0) {
                flush();  // the run so far keeps the style it started with
                i += used;
                continue;
            }
        }
        run.text.push_back(text[i]);
        ++i;
    }
    flush();
    return runs;
}

// Empty text gives no runs rather than one empty run, as in parseRichText.
std::vector<TextRun> plainText(std::string_view utf8) {
    std::vector<TextRun> runs;
    std::u32string text = decodeUtf8(utf8);
    if (!text.empty()) {
        runs.push_back(TextRun{std::move(text), std::nullopt, std::nullopt});
    }
    return runs;
}

std::string stripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& run : parseRichText(text)) {
        out += encodeUtf8(run.text);
    }
    return out;
}

}  // namespace toolkit

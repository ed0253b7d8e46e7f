#include "service/JsonText.h"

#include <simdjson.h>

#include <charconv>
#include <cstring>

namespace service {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Bytes of a well-formed UTF-8 sequence starting at `at` (1 to 4), or 0 when it is broken; then
// `broken` is the number of bytes the broken sequence takes before the byte that breaks it (at
// least 1), and that byte starts over, as nlohmann's decoder does.
size_t utf8Sequence(std::string_view text, size_t at, size_t& broken) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    } else {
        broken = 1;
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) {
            broken = text.size() - at;
            return 0;
        }
        unsigned char next = byte(at + i);
        bool fits = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        if (!fits) {
            broken = i;
            return 0;
        }
    }
    return length;
}

// True when one of eight bytes is a control character, a quote or a backslash (bytes past ASCII
// are never taken for one of them).
bool anySpecial(const char* bytes) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    auto anyZero = [](uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
    bool control = ((word - kOnes * 0x20) & ~word & kHigh) != 0;
    return control || anyZero(word ^ (kOnes * '"')) || anyZero(word ^ (kOnes * '\\'));
}

bool special(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

void appendEscape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            out.append("\\u00");
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
            break;
    }
}

// Text that is not well-formed UTF-8: each broken sequence becomes U+FFFD.
void appendRepaired(std::string& out, std::string_view text) {
    size_t plain = 0;  // start of the run of bytes copied as they are
    size_t i = 0;
    auto flush = [&] { out.append(text.data() + plain, i - plain); };
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t broken = 0;
            size_t length = utf8Sequence(text, i, broken);
            if (length != 0) {
                i += length;
                continue;
            }
            flush();
            out.append(kReplacement);
            i += broken;
            plain = i;
        } else if (special(c)) {
            flush();
            appendEscape(out, c);
            plain = ++i;
        } else {
            ++i;
        }
    }
    flush();
}

// Well-formed UTF-8 needs only its few ASCII specials escaped, found eight bytes at a time.
void appendWellFormed(std::string& out, std::string_view text) {
    size_t plain = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size() && !anySpecial(text.data() + i)) {
            i += 8;
        } else if (special(static_cast<unsigned char>(text[i]))) {
            out.append(text.data() + plain, i - plain);
            appendEscape(out, static_cast<unsigned char>(text[i]));
            plain = ++i;
        } else {
            ++i;
        }
    }
    out.append(text.data() + plain, i - plain);
}

// The escaped characters of a JSON string, without its quotes.
void appendEscaped(std::string& out, std::string_view text) {
    if (simdjson::validate_utf8(text.data(), text.size())) {
        appendWellFormed(out, text);
    } else {
        appendRepaired(out, text);
    }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    appendEscaped(out, text);
    out.push_back('"');
}

void JsonText::separate() {
    if (afterKey_) {
        afterKey_ = false;
    } else if (!first_) {
        out_.push_back(',');
    }
    first_ = false;
}

JsonText& JsonText::open(char bracket) {
    separate();
    out_.push_back(bracket);
    first_ = true;
    return *this;
}

JsonText& JsonText::close(char bracket) {
    out_.push_back(bracket);
    first_ = false;
    return *this;
}

JsonText& JsonText::key(std::string_view name) {
    separate();
    out_.push_back('"');
    out_.append(name);
    out_.append("\":");
    afterKey_ = true;
    return *this;
}

JsonText::JsonText(std::string& out, Strings strings) : out_(out), start_(out.size()), strings_(strings) {}

void JsonText::appendString(std::string_view text) {
    if (strings_ == Strings::Checked) {
        appendEscaped(out_, text);
    } else {
        appendWellFormed(out_, text);
    }
}

bool JsonText::wellFormed() const {
    return simdjson::validate_utf8(out_.data() + start_, out_.size() - start_);
}

JsonText& JsonText::value(std::string_view text) {
    separate();
    out_.push_back('"');
    appendString(text);
    out_.push_back('"');
    return *this;
}

JsonText& JsonText::joined(std::initializer_list<std::string_view> pieces) {
    separate();
    out_.push_back('"');
    for (std::string_view piece : pieces) {
        appendString(piece);
    }
    out_.push_back('"');
    return *this;
}

void JsonText::appendInteger(int64_t number) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out_.append(digits, end);
}

JsonText& JsonText::value(int64_t number) {
    separate();
    appendInteger(number);
    return *this;
}

JsonText& JsonText::numberText(int64_t number) {
    separate();
    out_.push_back('"');
    appendInteger(number);
    out_.push_back('"');
    return *this;
}

}  // namespace service

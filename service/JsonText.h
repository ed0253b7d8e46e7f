#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace service {

// Appends `text` as a JSON string, written as nlohmann's dump() writes it with the service's
// settings (no ASCII escapes, broken UTF-8 replaced by U+FFFD), so that replies read the same
// whichever way they were written.
void appendJsonString(std::string& out, std::string_view text);

// Writes JSON text straight into a string: the large replies (search hits) are written from their
// rows without building a tree of values first. Keys and values are given in order; commas come
// by themselves. The caller keeps the nesting well-formed.
class JsonText {
public:
    // Checked: each string is checked for broken UTF-8 as appendJsonString does. Trusted: strings
    // are taken for well-formed, and wellFormed() checks the whole text at once afterwards (much
    // faster than string by string); the writer of a text that fails writes it again Checked.
    enum class Strings { Checked, Trusted };

    explicit JsonText(std::string& out, Strings strings = Strings::Checked);

    JsonText& beginObject() { return open('{'); }
    JsonText& endObject() { return close('}'); }
    JsonText& beginArray() { return open('['); }
    JsonText& endArray() { return close(']'); }
    // Whether the text written so far is well-formed UTF-8.
    bool wellFormed() const;

    // A key of the service's own: plain ASCII letters, written as they are.
    JsonText& key(std::string_view name);
    JsonText& value(std::string_view text);
    JsonText& value(const char* text) { return value(std::string_view(text)); }
    JsonText& value(int64_t number);
    // A string value made of pieces (an address and a path, for instance), each of them text of
    // its own: a broken UTF-8 sequence does not continue into the next.
    JsonText& joined(std::initializer_list<std::string_view> pieces);
    // A decimal number written as a string, as record numbers go on the wire.
    JsonText& numberText(int64_t number);

private:
    JsonText& open(char bracket);
    JsonText& close(char bracket);
    // The comma before a member or an element, unless it is the first or follows its key.
    void separate();
    void appendInteger(int64_t number);
    void appendString(std::string_view text);

    std::string& out_;
    size_t start_;
    Strings strings_;
    bool first_ = true;
    bool afterKey_ = false;
};

}  // namespace service

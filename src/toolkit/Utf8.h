#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// Decodes UTF-8 text into code points; each malformed byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Encodes code points as UTF-8; values outside Unicode become U+FFFD.
std::string encodeUtf8(std::u32string_view text);

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace toolkit

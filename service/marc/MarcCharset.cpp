/*
 * Works out which character set a record declares and gives the name YAZ's converter knows it by.
 * The declared code is cut from the leader or from field 100, depending on the format, and looked
 * up in one table. A code outside the table gives a fault message.
 */
#include "service/marc/MarcCharset.h"

#include <array>

namespace service::marc {

namespace {

struct Declaration {
    MarcFormat format;
    std::string_view code;
    MarcCharset charset;
};

// Basic Latin (ISO 646) is a subset of UTF-8, so it is read as UTF-8.
constexpr std::array<Declaration, 5> kDeclarations = {{
    {MarcFormat::Marc21, "a", MarcCharset::Utf8},
    {MarcFormat::Marc21, " ", MarcCharset::Marc8},
    {MarcFormat::Unimarc, "50", MarcCharset::Utf8},
    {MarcFormat::Unimarc, "01", MarcCharset::Utf8},
    {MarcFormat::Unimarc, "03", MarcCharset::Iso5426},
}};

}  // namespace

CharsetChoice declaredCharset(MarcFormat format, std::string_view leader, std::string_view field100a) {
    std::string_view code;
    std::string where;
    if (format == MarcFormat::Marc21) {
        code = leader.size() > 9 ? leader.substr(9, 1) : std::string_view();
        where = "leader position 9";
    } else {
        // The default choice: UTF-8 with no fault.
        if (field100a.empty()) {
            return {};
        }
        // Positions 26 and 27 exist only from 28 characters on. A shorter field gives an empty
        // code, which matches no row and so ends as a fault.
        code = field100a.size() >= 28 ? field100a.substr(26, 2) : std::string_view();
        where = "field 100 positions 26-27";
    }
    for (const Declaration& declaration : kDeclarations) {
        if (declaration.format == format && declaration.code == code) {
            return {declaration.charset, {}};
        }
    }
    // The charset is only a filler here, so callers must look at fault before using it.
    return {MarcCharset::Utf8, where + " names the character set \"" + std::string(code) +
                                   "\", which this import does not read"};
}

const char* yazCharsetName(MarcCharset charset) {
    switch (charset) {
        case MarcCharset::Marc8:
            return "marc8";
        case MarcCharset::Iso5426:
            return "iso5426";
        case MarcCharset::Utf8:
            break;
    }
    return "";
}

}  // namespace service::marc

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service::marc {

// One field of a MARC record, its text already in UTF-8. A control field (tags 001 to 009) has
// `data` and no subfields; a data field has indicators and subfields.
struct MarcField {
    std::string tag;
    std::string data;
    char ind1 = ' ';
    char ind2 = ' ';
    std::vector<std::pair<char, std::string>> subfields;

    // The first subfield with this code, or empty.
    std::string_view subfield(char code) const;
};

// Which rules a record follows: the tags of MARC 21 or of UNIMARC (and CNMARC, its Chinese form).
enum class MarcFormat { Marc21, Unimarc };

// A decoded record: leader, fields in record order, and where it stood in its file.
struct MarcRecord {
    std::string leader;
    std::vector<MarcField> fields;
    MarcFormat format = MarcFormat::Marc21;
    size_t number = 0;     // 1 for the first record of the file
    std::string position;  // "record 3 at byte 1207" or "record 3 at line 40"

    // Every field with this tag, in record order.
    std::vector<const MarcField*> all(std::string_view tag) const;
    const MarcField* first(std::string_view tag) const;
};

}  // namespace service::marc

/*
 * Looks up fields by tag and subfields by code, by a linear search in record order.
 */
#include "service/marc/MarcRecord.h"

namespace service::marc {

std::string_view MarcField::subfield(char code) const {
    for (const auto& [c, text] : subfields) {
        if (c == code) {
            return text;
        }
    }
    return {};
}

std::vector<const MarcField*> MarcRecord::all(std::string_view tag) const {
    std::vector<const MarcField*> found;
    for (const MarcField& field : fields) {
        if (field.tag == tag) {
            // Points into `fields`, so the result is valid only while the record lives and that
            // vector is unchanged.
            found.push_back(&field);
        }
    }
    return found;
}

const MarcField* MarcRecord::first(std::string_view tag) const {
    for (const MarcField& field : fields) {
        if (field.tag == tag) {
            return &field;
        }
    }
    return nullptr;
}

}  // namespace service::marc

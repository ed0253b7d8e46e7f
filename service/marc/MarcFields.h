#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "service/marc/MarcRecord.h"

namespace service::marc {

// One copy of a book as the record's holdings field gives it.
struct MarcCopy {
    std::string library;     // the library (branch) that holds it
    std::string location;    // the room or area of the library that holds it
    std::string callNumber;  // "class/book number"
    std::string barcode;
};

// The catalogue's view of a record: the books table's texts and the copies.
struct MarcBook {
    int64_t recno = 0;
    std::string title, author, publisher, pubdate, isbn, summary, classno, subject, booktype;
    int64_t page = 0;
    int64_t price = 0;
    std::vector<MarcCopy> copies;
};

// What a mapping row fills.
enum class BookText {
    Title,
    Author,
    Publisher,
    Year,
    Isbn,
    Summary,
    ClassNumber,
    Subject,
    Language,
    Pages,
    Price
};

// Where a text comes from: the subfields `codes` of field `tag` joined by `joiner` (a control
// field's whole data when `codes` is empty), only from a field whose subfield `whereCode` reads
// `whereValue` when one is given, cut to `length` characters from `from` when length > 0.
struct FieldSource {
    std::string_view tag;
    std::string_view codes;
    std::string_view joiner = " ";
    char whereCode = '\0';
    std::string_view whereValue = {};
    size_t from = 0;
    size_t length = 0;
};

// One row of a format's table: the first source that gives a text wins.
struct FieldMapping {
    BookText text;
    std::vector<FieldSource> sources;
};

// The holdings field of a format: one field per copy.
struct CopyMapping {
    std::string_view tag;
    char library, location, classPart, itemPart, barcode;
};

const std::vector<FieldMapping>& fieldMappings(MarcFormat format);
const CopyMapping& copyMapping(MarcFormat format);

struct MappedBook {
    MarcBook book;
    std::string fault;  // why the record cannot be a book (no record number or title)
};

// Applies the format's tables. The record number is field 001, which must be digits; texts are
// trimmed of the punctuation that separates their parts (ISBD), ISBNs are stored in their
// 13-digit form, year, pages and price are the first number in their field.
MappedBook mapRecord(const MarcRecord& record);

}  // namespace service::marc

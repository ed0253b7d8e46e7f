/*
 * Turns a parsed MARC record into the catalogue's book and its copies. Two tables, one per format,
 * list for each book text the fields to try in order, and mapRecord walks the table of the
 * record's format. sourceText fetches the raw text of one source, and the small helpers then clean
 * it in the way each text needs. A new field is usually a matter of a table row, while a new kind
 * of text also needs a case in mapRecord.
 */
#include "service/marc/MarcFields.h"

#include <algorithm>

#include "service/BookSearch.h"

namespace service::marc {

namespace {

// MARC 21 bibliographic fields. The author is the statement of responsibility as the title
// page gives it ("钱锺书著"), the main entry where there is none.
const std::vector<FieldMapping> kMarc21 = {
    {BookText::Title, {{"245", "ab"}}},
    {BookText::Author, {{"245", "c"}, {"100", "a"}, {"110", "a"}, {"111", "a"}, {"700", "a"}}},
    {BookText::Publisher, {{"264", "b"}, {"260", "b"}}},
    {BookText::Year, {{"264", "c"}, {"260", "c"}, {"008", "", " ", '\0', {}, 7, 4}}},
    {BookText::Isbn, {{"020", "a"}}},
    {BookText::Summary, {{"520", "a"}}},
    {BookText::ClassNumber, {{"084", "a", " ", '2', "clc"}, {"084", "a"}}},
    {BookText::Subject, {{"650", "a"}, {"600", "a"}, {"610", "a"}}},
    {BookText::Language, {{"041", "a"}, {"008", "", " ", '\0', {}, 35, 3}}},
    {BookText::Pages, {{"300", "a"}}},
    {BookText::Price, {{"020", "c"}, {"365", "b"}}},
};

// UNIMARC and CNMARC bibliographic fields.
const std::vector<FieldMapping> kUnimarc = {
    {BookText::Title, {{"200", "ae", " : "}}},
    {BookText::Author, {{"200", "f"}, {"700", "a"}, {"701", "a"}, {"710", "a"}}},
    {BookText::Publisher, {{"210", "c"}, {"214", "c"}}},
    {BookText::Year, {{"210", "d"}, {"214", "d"}, {"100", "a", " ", '\0', {}, 9, 4}}},
    {BookText::Isbn, {{"010", "a"}}},
    {BookText::Summary, {{"330", "a"}}},
    {BookText::ClassNumber, {{"690", "a"}}},
    {BookText::Subject, {{"606", "a"}, {"600", "a"}}},
    {BookText::Language, {{"101", "a"}}},
    {BookText::Pages, {{"215", "a"}}},
    {BookText::Price, {{"010", "d"}}},
};

// MARC 21 852 location; CNMARC 905 local holdings ($a library, $b barcode, $c location, $d class, $e
// book number).
const CopyMapping kMarc21Copies = {"852", 'a', 'b', 'h', 'i', 'p'};
// The letters follow the member order of CopyMapping: library, location, class, item, barcode.
// That is why 'b' stands last.
const CopyMapping kUnimarcCopies = {"905", 'a', 'c', 'd', 'e', 'b'};

std::string trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    size_t begin = text.find_first_not_of(kBlank);
    if (begin == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(begin, text.find_last_not_of(kBlank) - begin + 1));
}

// Drops the punctuation that ISBD puts between parts ("Title :", "Publisher,", "2009.").
std::string withoutEndPunctuation(std::string_view text) {
    // The blank is in the set as well, so mixed endings go in one pass: "Title : /" becomes
    // "Title". These are all ASCII bytes, which never occur inside a longer UTF-8 sequence, so
    // removing single bytes cannot split a character.
    std::string out = trimmed(text);
    while (!out.empty() && std::string_view(" /:;,=.").find(out.back()) != std::string_view::npos) {
        out.pop_back();
    }
    return out;
}

// Cuts by characters, not bytes, so that a cut never splits a UTF-8 sequence.
std::string characters(std::string_view text, size_t from, size_t length) {
    // Bytes of the form 10xxxxxx continue a character and are counted with the byte before them.
    // When `from` lies past the end the result is empty, and sourceText moves on.
    std::string out;
    size_t index = 0;
    for (size_t at = 0; at < text.size(); ++index) {
        size_t width = 1;
        while (at + width < text.size() && (static_cast<unsigned char>(text[at + width]) & 0xC0) == 0x80) {
            ++width;
        }
        if (index >= from && index < from + length) {
            out.append(text.substr(at, width));
        }
        at += width;
    }
    return out;
}

// Tries each repeat of the field and returns the first text that is not blank. An empty result
// sends mapRecord to the next source.
std::string sourceText(const MarcRecord& record, const FieldSource& source) {
    for (const MarcField* field : record.all(source.tag)) {
        // Lets a table prefer one kind of field: for MARC 21 an 084 whose $2 reads "clc" is tried
        // first, and the next source then takes any 084.
        if (source.whereCode != '\0' && field->subfield(source.whereCode) != source.whereValue) {
            continue;
        }
        std::string text;
        if (source.codes.empty()) {
            text = field->data;
        } else {
            for (const auto& [code, value] : field->subfields) {
                // Subfields are joined in the order the record has them, not in the order of
                // `codes`. Blank ones are skipped so that no joiner is left hanging; a UNIMARC 200
                // with $a "A" and $e "B" gives "A : B".
                if (source.codes.find(code) != std::string_view::npos && !trimmed(value).empty()) {
                    text += (text.empty() ? "" : std::string(source.joiner)) + trimmed(value);
                }
            }
        }
        // Cut before the blank test, so that blank positions in a fixed field such as 008 count as
        // no text.
        if (source.length > 0) {
            text = characters(text, source.from, source.length);
        }
        if (!trimmed(text).empty()) {
            return text;
        }
    }
    return {};
}

// The first run of `minDigits` or more digits, or empty.
std::string firstNumber(std::string_view text, size_t minDigits = 1) {
    // A run that is too short is skipped whole: with minDigits 4, "v.2, 2009" passes over "2" and
    // gives "2009". The character at `end` is known not to be a digit, so stepping over it loses
    // nothing.
    for (size_t at = 0; at < text.size(); ++at) {
        size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            ++end;
        }
        if (end - at >= minDigits) {
            return std::string(text.substr(at, end - at));
        }
        at = end;
    }
    return {};
}

// 0 stands for no number and for one of more than nine digits, which keeps std::stoll from
// throwing. Only the first run counts, so "CNY39.80" gives 39.
int64_t smallNumber(std::string_view text) {
    std::string digits = firstNumber(text);
    return digits.empty() || digits.size() > 9 ? 0 : std::stoll(digits);
}

std::string isbnOf(std::string_view text) {
    std::string value = trimmed(text);
    // Drops a qualifier after the number, as in "7020002207 (pbk.)", before the ISBN is
    // normalized.
    value = value.substr(0, value.find_first_of(" ("));
    return normalizeIsbn(value);
}

// "chi" is the MARC code for Chinese, and any other code files the book as foreign-language. A
// record that gives no language keeps an empty type.
std::string bookType(std::string_view language) {
    if (language.empty()) {
        return {};
    }
    return language == "chi" ? "中文图书" : "外文图书";
}

std::string callNumberOf(std::string_view classPart, std::string_view itemPart) {
    std::string call = trimmed(classPart);
    std::string item = trimmed(itemPart);
    // Without an item part the result is a bare class with no slash, the form parseCallNumber
    // reads as having no book number.
    return item.empty() ? call : call + "/" + item;
}

}  // namespace

const std::vector<FieldMapping>& fieldMappings(MarcFormat format) {
    return format == MarcFormat::Marc21 ? kMarc21 : kUnimarc;
}

const CopyMapping& copyMapping(MarcFormat format) {
    return format == MarcFormat::Marc21 ? kMarc21Copies : kUnimarcCopies;
}

// Returns at the first fault, with the book empty or only partly filled, so callers must check
// fault before using it.
MappedBook mapRecord(const MarcRecord& record) {
    MappedBook mapped;
    MarcBook& book = mapped.book;
    const MarcField* control = record.first("001");
    std::string number = control != nullptr ? trimmed(control->data) : "";
    // The length test has to come before std::stoll, as 15 digits fit in 64 bits and longer input
    // could throw. Leading zeros are accepted, so "000123" becomes 123, but a value of 0 is
    // refused.
    if (number.empty() || number.size() > 15 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoll(number) == 0) {
        mapped.fault = "field 001 \"" + number + "\" is not a record number (1 to 15 digits)";
        return mapped;
    }
    book.recno = std::stoll(number);
    for (const FieldMapping& mapping : fieldMappings(record.format)) {
        std::string text;
        // `text` is overwritten by each source, so it ends empty when none gives a text, and the
        // switch then stores an empty text or 0.
        for (const FieldSource& source : mapping.sources) {
            if (text = sourceText(record, source); !text.empty()) {
                break;
            }
        }
        switch (mapping.text) {
            case BookText::Title:
                book.title = withoutEndPunctuation(text);
                break;
            case BookText::Author:
                book.author = withoutEndPunctuation(text);
                break;
            case BookText::Publisher:
                book.publisher = withoutEndPunctuation(text);
                break;
            case BookText::Year:
                // Runs under four digits are passed over and longer ones are cut, so "200905"
                // gives 2009.
                book.pubdate = firstNumber(text, 4).substr(0, 4);
                break;
            case BookText::Isbn:
                book.isbn = isbnOf(text);
                break;
            case BookText::Summary:
                book.summary = trimmed(text);
                break;
            case BookText::ClassNumber:
                book.classno = trimmed(text);
                break;
            case BookText::Subject:
                book.subject = withoutEndPunctuation(text);
                break;
            case BookText::Language:
                book.booktype = bookType(trimmed(text));
                break;
            case BookText::Pages:
                book.page = smallNumber(text);
                break;
            case BookText::Price:
                book.price = smallNumber(text);
                break;
        }
    }
    if (book.title.empty()) {
        // Takes the tag from the first row of the table, so Title must stay the first row for both
        // formats.
        mapped.fault =
            "it has no title (" + std::string(fieldMappings(record.format)[0].sources[0].tag) + " $a)";
        return mapped;
    }
    // Copies come after the texts because a holdings field without a class of its own borrows
    // book.classno. With 690 $a "I247.57" and a 905 that has only $e "Y63", the call number is
    // "I247.57/Y63".
    const CopyMapping& copies = copyMapping(record.format);
    for (const MarcField* field : record.all(copies.tag)) {
        std::string_view classPart = field->subfield(copies.classPart);
        book.copies.push_back(
            {withoutEndPunctuation(field->subfield(copies.library)),
             withoutEndPunctuation(field->subfield(copies.location)),
             callNumberOf(classPart.empty() ? book.classno : classPart, field->subfield(copies.itemPart)),
             trimmed(field->subfield(copies.barcode))});
    }
    return mapped;
}

}  // namespace service::marc

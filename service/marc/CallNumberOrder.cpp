/*
 * Parses call numbers and puts them in shelf order. parseCallNumber splits a text at its first
 * slash into an upper-cased class part and book part, and the comparisons rely on that form.
 * compareCallNumbers ranks class parts character by character and looks at the book parts only
 * when the classes tie. The range test uses the same order, with an added prefix rule for its
 * upper end.
 */
#include "service/marc/CallNumberOrder.h"

#include <cctype>

namespace service::marc {

namespace {

// The position in this string is the filing order: classRank gives "-" rank 1 and "+" rank 7, so
// reordering the marks reorders the shelf.
constexpr std::string_view kSubdivisionMarks = "-(=\"<:+";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Filing rank of one character of a class number; the end of the text ranks lowest.
int classRank(std::string_view text, size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    char c = text[at];
    if (size_t mark = kSubdivisionMarks.find(c); mark != std::string_view::npos) {
        return 1 + static_cast<int>(mark);
    }
    if (isDigit(c)) {
        return 200 + (c - '0');
    }
    if (c >= 'A' && c <= 'Z') {
        return 100 + (c - 'A');  // letters (after a class's digits: TP312JA) file before digits
    }
    // Any other character files between the letters (100 to 125) and the digits (200 to 209).
    return 150;
}

// Runs to the end of the longer text so that the end itself takes part. For TP3 and TP3-62 the
// fourth position gives 0 against 1, so the bare class comes first; for TP18 and TP3 the third
// gives 201 against 203.
int compareClass(std::string_view a, std::string_view b) {
    for (size_t at = 0; at < a.size() || at < b.size(); ++at) {
        int ra = classRank(a, at);
        int rb = classRank(b, at);
        if (ra != rb) {
            return ra < rb ? -1 : 1;
        }
    }
    return 0;
}

// The next piece of a book number: a run of digits, a run of letters, or one other character.
std::string_view piece(std::string_view text, size_t& at) {
    // `at` must lie inside the text. It moves on by at least one character, which is what ends the
    // loop in compareBook.
    size_t begin = at;
    if (isDigit(text[at])) {
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
    } else if (std::isalpha(static_cast<unsigned char>(text[at]))) {
        while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
    } else {
        ++at;
    }
    return text.substr(begin, at - begin);
}

// Separators before letters before numbers; numbers by value, letters and separators as text.
int comparePieces(std::string_view a, std::string_view b) {
    auto kind = [](std::string_view p) {
        return isDigit(p[0]) ? 2 : std::isalpha(static_cast<unsigned char>(p[0])) ? 1 : 0;
    };
    if (kind(a) != kind(b)) {
        return kind(a) < kind(b) ? -1 : 1;
    }
    if (kind(a) == 2) {
        // Zeros go but one digit stays, so "000" becomes "0". After that a longer run is the
        // larger number and equal lengths compare as text, so no run is too long to compare: "045"
        // becomes "45" and files before "123".
        while (a.size() > 1 && a[0] == '0') {
            a.remove_prefix(1);
        }
        while (b.size() > 1 && b[0] == '0') {
            b.remove_prefix(1);
        }
        if (a.size() != b.size()) {
            return a.size() < b.size() ? -1 : 1;
        }
    }
    int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int compareBook(std::string_view a, std::string_view b) {
    size_t ia = 0;
    size_t ib = 0;
    while (ia < a.size() && ib < b.size()) {
        if (int order = comparePieces(piece(a, ia), piece(b, ib)); order != 0) {
            return order;
        }
    }
    // Every shared piece was equal, so the text with pieces left files later: S58 comes before
    // S58:2.
    if (ia < a.size()) {
        return 1;
    }
    return ib < b.size() ? -1 : 0;
}

std::string upperWithout(std::string_view text, std::string_view dropped) {
    std::string out;
    for (char c : text) {
        if (dropped.find(c) == std::string_view::npos) {
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

}  // namespace

std::optional<CallNumber> parseCallNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    size_t slash = text.find('/');
    CallNumber number;
    // "TP 311.13/S58:2" gives "TP31113" and "S58:2". Without a slash the whole text is the class
    // and bookPart stays empty. Dots are dropped from the class only.
    number.classPart = upperWithout(text.substr(0, slash), ". ");
    if (slash != std::string_view::npos) {
        number.bookPart = upperWithout(text.substr(slash + 1), " ");
    }
    return number;
}

int compareCallNumbers(const CallNumber& a, const CallNumber& b) {
    if (int order = compareClass(a.classPart, b.classPart); order != 0) {
        return order;
    }
    return compareBook(a.bookPart, b.bookPart);
}

bool inCallNumberRange(const CallNumber& number, const CallNumber& low, const CallNumber& high) {
    if (compareCallNumbers(number, low) < 0) {
        return false;
    }
    // In plain order TP391.4/12 files after TP39, so a bare class as upper end needs this prefix
    // test. When `high` has a book number, the range simply ends at that number. `low` needs no
    // such rule, as what is filed under it already sorts after it.
    bool filedUnderHigh = high.bookPart.empty() && number.classPart.starts_with(high.classPart);
    return filedUnderHigh || compareCallNumbers(number, high) <= 0;
}

}  // namespace service::marc

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace service::marc {

// A call number of the Chinese Library Classification: class number, then after "/" the book
// number (e.g. "I247.57/Y63", "TP311.13/S58:2").
struct CallNumber {
    std::string classPart;  // upper-cased, without the dots that only group digits ("I24757")
    std::string bookPart;   // upper-cased; empty when the call number is a bare class
};

// Reads a call number: it starts with a class letter; blanks around it are dropped. None when it
// does not start with a letter.
std::optional<CallNumber> parseCallNumber(std::string_view text);

// Shelf order of two call numbers, <0, 0 or >0. Class numbers compare by the classification's
// order: letters first, digits as a decimal fraction (TP18 before TP3), a bare class before its
// subdivisions (- ( = " < : +, in that order) and those before its subclasses (TP3, TP3-62, TP31).
// Book numbers compare piece by piece, runs of digits by value (I247/45 before I247/123).
int compareCallNumbers(const CallNumber& a, const CallNumber& b);

// Whether `number` lies in the shelf range from `low` to `high`; `high` includes everything
// filed under it (TP39 holds TP391.4/12).
bool inCallNumberRange(const CallNumber& number, const CallNumber& low, const CallNumber& high);

}  // namespace service::marc

// Shelf location codes as readable text: region, then row, side, column and layer.
#include <array>

#include "map/MapUtil.h"

namespace {

struct Region {
    std::string_view prefix;
    std::string_view text;
    std::size_t dropped;
};

// Matched in this order; "QCZ" and "YLQ" drop four characters (their codes carry a separator).
constexpr std::array<Region, 17> kRegions = {{
    {"STET", "生态儿童馆", 4},
    {"3F1Q", "3F1区", 4},
    {"4F4Q", "4F4区", 4},
    {"3F2Q", "3F2区", 4},
    {"3F3Q", "3F3区", 4},
    {"3F4Q", "3F4区", 4},
    {"3F5Q", "3F5区", 4},
    {"QCZ", "晴川主题馆", 4},
    {"SKGJ", "社会科学工具书", 4},
    {"YLQ", "阅览区", 4},
    {"ZKGJ", "自然科学工具书", 4},
    {"2FE", "总馆2F东", 3},
    {"2FW", "总馆2F西", 3},
    {"2FS", "总馆2F南", 3},
    {"3FE", "总馆3F东", 3},
    {"3FW", "总馆3F西", 3},
    {"3FS", "总馆3F南", 3},
}};

// A two-digit field at `pos` as a number without leading zeros; false when it is not two digits.
bool field(std::string_view digits, std::size_t pos, std::string& out) {
    char a = digits[pos], b = digits[pos + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return false;
    out = std::to_string((a - '0') * 10 + (b - '0'));
    return true;
}

}  // namespace

std::string MapUtil::getQY(std::string_view digits) {
    std::string r, c, l;
    switch (digits.size()) {
        case 4:  // C C L L
        case 6:  // C C L L + two-character suffix
            if (!field(digits, 0, c) || !field(digits, 2, l))
                return "";
            return c + "列" + l + "层";
        case 7:  // R R S C C L L
        case 9:  // R R S C C L L + suffix
            if (!field(digits, 0, r) || !field(digits, 3, c) || !field(digits, 5, l))
                return "";
            return r + "排" + std::string(digits.substr(2, 1)) + "面" + c + "列" + l + "层";
        case 8:  // R R C C L L + suffix
            if (!field(digits, 0, r) || !field(digits, 2, c) || !field(digits, 4, l))
                return "";
            return r + "排" + c + "列" + l + "层";
        default:
            return "";
    }
}

std::string MapUtil::getBookName(std::string_view name, bool /*bWithC*/) {
    for (const auto& region : kRegions) {
        if (name.substr(0, region.prefix.size()) == region.prefix) {
            std::string_view rest =
                name.size() > region.dropped ? name.substr(region.dropped) : std::string_view();
            return std::string(region.text) + getQY(rest);
        }
    }
    return "";
}

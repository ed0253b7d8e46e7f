#include "platform/JsonRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace platform {

namespace json_detail {

namespace {

std::string where(const Path& path) {
    const std::string text = path.text();
    return text.empty() ? std::string("JSON value") : "JSON key \"" + text + "\"";
}

// "a string \"abc\"", "an array", ...: enough of the offending value to find it in the document.
std::string describe(const Json& value) {
    std::string kind;
    switch (value.type()) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            kind = "a string ";
            break;
        case Json::value_t::boolean:
            kind = "the boolean ";
            break;
        case Json::value_t::null:
            return "null";
        default:
            kind = "the number ";
            break;
    }
    std::string shown = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    constexpr std::size_t kMaxShown = 40;
    if (shown.size() > kMaxShown) {
        shown = shown.substr(0, kMaxShown) + "...";
    }
    return kind + shown;
}

}  // namespace

std::string Path::text() const {
    std::vector<const Path*> chain;
    for (const Path* p = this; p != nullptr; p = p->parent) {
        if (p->parent != nullptr) {  // the root names no key
            chain.push_back(p);
        }
    }
    std::reverse(chain.begin(), chain.end());
    std::string out;
    for (const Path* p : chain) {
        if (p->key != nullptr) {
            if (!out.empty()) {
                out += '.';
            }
            out += p->key;
        } else {
            out += '[' + std::to_string(p->index) + ']';
        }
    }
    return out;
}

void failType(const Path& path, const char* expected, const Json& found) {
    throw JsonError(where(path) + ": expected " + expected + ", found " + describe(found));
}

void failRange(const Path& path, const char* type, const Json& found) {
    throw JsonError(where(path) + ": " + describe(found) + " is out of range for " + type);
}

void failNotFinite(const Path& path) {
    throw JsonError(where(path) + ": NaN and infinity cannot be written as JSON");
}

bool isIntegral(double value) {
    return std::isfinite(value) && std::trunc(value) == value;
}

Json floatToJson(float value) {
    // Widening 0.1f gives 0.100000001490116..., which is what a double writer would print. The
    // shortest text of the float read as a double prints as "0.1" and still narrows back to 0.1f.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double shortest = 0;
    const auto read = std::from_chars(text, written.ptr, shortest);
    if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(shortest) != value) {
        return Json(static_cast<double>(value));
    }
    return Json(shortest);
}

std::string dumpCompact(const Json& json) {
    try {
        return json.dump();
    } catch (const Json::type_error& e) {
        // The only failure of dump: a string holding bytes that are not UTF-8.
        throw JsonError(std::string("cannot write JSON: a text is not valid UTF-8 (") + e.what() + ")");
    }
}

}  // namespace json_detail

nlohmann::ordered_json parseJson(std::string_view text) {
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag, keep position and reason.
        std::string message = e.what();
        const auto tagEnd = message.find("] ");
        if (message.starts_with("[json.exception") && tagEnd != std::string::npos) {
            message.erase(0, tagEnd + 2);
        }
        throw JsonError("invalid JSON: " + message);
    }
}

}  // namespace platform

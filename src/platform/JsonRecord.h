#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/JsonFields.h"

// Reading and writing wire records as JSON: a record's public fields, declared once with SG_JSON_FIELDS,
// are its keys in declaration order; a missing or null key reads as the field's empty value.
//
// Field types: bool, integers (64-bit in full), enums (as their number), float, double, std::string,
// std::vector<T>, std::map<std::string, T>, nested records and nlohmann::ordered_json (kept as is).
namespace platform {

// Invalid JSON text, or a value of the wrong type or range for its field; the message names the key.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json_detail {

using Json = nlohmann::ordered_json;

// Where a value sits inside the document, kept on the stack and only spelled out for an error message.
struct Path {
    const Path* parent = nullptr;
    const char* key = nullptr;  // null: an array element at `index`
    std::size_t index = 0;
    std::string text() const;
};

// The smallest magnitude that rounds to infinity as a float: FLT_MAX plus half of its last unit.
inline constexpr double kFloatOverflow = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103

[[noreturn]] void failType(const Path& path, const char* expected, const Json& found);
[[noreturn]] void failRange(const Path& path, const char* type, const Json& found);
[[noreturn]] void failNotFinite(const Path& path);
Json floatToJson(float value);
bool isIntegral(double value);

template <typename T>
concept Record = requires {
    typename T::SgJsonSelf;
}
&&std::same_as<typename T::SgJsonSelf, T>;

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
struct IsStringMap : std::false_type {};
template <typename T, typename C, typename A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <typename T>
T emptyValue();

template <typename T>
void readValue(const Json& json, T& out, const Path& path);

template <typename T>
Json writeValue(const T& value, const Path& path);

template <typename T>
T readInteger(const Json& json, const Path& path) {
    using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
    if (json.is_number_unsigned()) {
        const auto v = json.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            failRange(path, "integer", json);
        }
        return static_cast<T>(v);
    }
    if (json.is_number_integer()) {
        const auto v = json.get<std::int64_t>();
        if (v < 0 && !std::is_signed_v<T>) {
            failRange(path, "integer", json);
        }
        if constexpr (std::is_signed_v<T>) {
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
                failRange(path, "integer", json);
            }
        } else if (static_cast<std::uint64_t>(v) >
                   static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            failRange(path, "integer", json);
        }
        return static_cast<T>(v);
    }
    if (json.is_number_float()) {
        // A whole number written with a fraction or exponent (3.0, 1e3) is accepted; 1.5 is not.
        const double v = json.get<double>();
        if (!isIntegral(v)) {
            failType(path, "an integer", json);
        }
        // 2^63 and 2^64 are exact doubles. -2^63 itself is refused too: as a double it may stand for an
        // integer text below the 64-bit range that the parser had to round.
        const double low = std::is_signed_v<T> ? -9223372036854775808.0 : 0.0;
        const double high = std::is_signed_v<T> ? 9223372036854775808.0 : 18446744073709551616.0;
        if ((std::is_signed_v<T> ? v <= low : v < low) || v >= high) {
            failRange(path, "integer", json);
        }
        const auto wide = static_cast<Wide>(v);
        if (wide < static_cast<Wide>(std::numeric_limits<T>::min()) ||
            wide > static_cast<Wide>(std::numeric_limits<T>::max())) {
            failRange(path, "integer", json);
        }
        return static_cast<T>(wide);
    }
    failType(path, "an integer", json);
}

template <typename T>
T emptyValue() {
    if constexpr (Record<T>) {
        // Every field empty, even where the struct gives a field a default initializer.
        T record{};
        T::sgJsonEachField([&](const char*, auto member) {
            using Field = std::remove_cvref_t<decltype(record.*member)>;
            record.*member = emptyValue<Field>();
        });
        return record;
    } else {
        return T{};
    }
}

template <typename T>
void readValue(const Json& json, T& out, const Path& path) {
    if constexpr (std::is_same_v<T, Json>) {
        out = json;
    } else if (json.is_null()) {
        out = emptyValue<T>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            failType(path, "true or false", json);
        }
        out = json.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(readInteger<std::underlying_type_t<T>>(json, path));
    } else if constexpr (std::is_integral_v<T>) {
        out = readInteger<T>(json, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) {
            failType(path, "a number", json);
        }
        const double v = json.get<double>();
        if (!std::isfinite(v) || (std::is_same_v<T, float> && std::fabs(v) >= kFloatOverflow)) {
            failRange(path, std::is_same_v<T, float> ? "float" : "double", json);
        }
        out = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            failType(path, "a string", json);
        }
        out = json.get_ref<const std::string&>();
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) {
            failType(path, "an array", json);
        }
        T list;
        list.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename T::value_type item{};
            readValue(json[i], item, Path{&path, nullptr, i});
            list.push_back(std::move(item));
        }
        out = std::move(list);
    } else if constexpr (IsStringMap<T>::value) {
        if (!json.is_object()) {
            failType(path, "an object", json);
        }
        T map;
        for (auto it = json.begin(); it != json.end(); ++it) {
            typename T::mapped_type item{};
            readValue(it.value(), item, Path{&path, it.key().c_str(), 0});
            map.emplace(it.key(), std::move(item));
        }
        out = std::move(map);
    } else if constexpr (Record<T>) {
        if (!json.is_object()) {
            failType(path, "an object", json);
        }
        T::sgJsonEachField([&](const char* key, auto member) {
            using Field = std::remove_cvref_t<decltype(out.*member)>;
            const auto found = json.find(key);
            if (found == json.end()) {
                out.*member = emptyValue<Field>();
            } else {
                readValue(*found, out.*member, Path{&path, key, 0});
            }
        });
    } else {
        static_assert(sizeof(T) == 0,
                      "type cannot be read from JSON: declare its fields with SG_JSON_FIELDS");
    }
}

template <typename T>
Json writeValue(const T& value, const Path& path) {
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            failNotFinite(path);
        }
        if constexpr (std::is_same_v<T, float>) {
            return floatToJson(value);
        } else {
            return Json(static_cast<double>(value));
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (IsVector<T>::value) {
        Json list = Json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            list.push_back(
                writeValue(static_cast<const typename T::value_type&>(value[i]), Path{&path, nullptr, i}));
        }
        return list;
    } else if constexpr (IsStringMap<T>::value) {
        Json object = Json::object();
        for (const auto& [key, item] : value) {
            object[key] = writeValue(item, Path{&path, key.c_str(), 0});
        }
        return object;
    } else if constexpr (Record<T>) {
        Json object = Json::object();
        T::sgJsonEachField([&](const char* key, auto member) {
            object[key] = writeValue(value.*member, Path{&path, key, 0});
        });
        return object;
    } else {
        static_assert(sizeof(T) == 0,
                      "type cannot be written as JSON: declare its fields with SG_JSON_FIELDS");
    }
}

std::string dumpCompact(const Json& json);

}  // namespace json_detail

// Parses JSON text; throws JsonError for text that is not one complete JSON value.
nlohmann::ordered_json parseJson(std::string_view text);

// A record (or list, map or plain value) as JSON, record keys in declaration order.
// Throws JsonError for a NaN or infinite number, which JSON cannot hold.
template <typename T>
nlohmann::ordered_json toJson(const T& value) {
    return json_detail::writeValue(value, json_detail::Path{});
}

// A record (or list, map or plain value) from JSON: unknown keys are ignored, a missing or null key
// gives the field's empty value (0, false, "", empty list, a record of empty fields).
// Throws JsonError naming the key whose value has the wrong type or is out of range.
template <typename T>
T fromJson(const nlohmann::ordered_json& json) {
    T value = json_detail::emptyValue<T>();
    json_detail::readValue(json, value, json_detail::Path{});
    return value;
}

// Compact JSON text of a record; see toJson.
template <typename T>
std::string writeJson(const T& value) {
    return json_detail::dumpCompact(toJson(value));
}

// A record from JSON text (readJson<std::vector<T>> for an array of records); see parseJson and fromJson.
template <typename T>
T readJson(std::string_view text) {
    return fromJson<T>(parseJson(text));
}

}  // namespace platform

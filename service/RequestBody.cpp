/*
 * Turns the text of a request into typed values, or into a 400 error that names the faulty field.
 * Once parse has made sure of an object, the reads go through field, which folds missing and null
 * into one case, so that each reader can answer with an empty text or zero. A value that does not
 * fit the requested type ends in wrongType, which throws.
 */
#include "service/RequestBody.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "service/ApiError.h"

namespace service {

namespace {

[[noreturn]] void wrongType(const char* key, const char* expected) {
    throw ApiError(400, std::string("field \"") + key + "\" must be " + expected);
}

}  // namespace

RequestBody RequestBody::parse(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return RequestBody(nlohmann::ordered_json::object());
    }
    // With exceptions switched off, the parser returns a discarded value on a syntax error, which
    // becomes a 400 below.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        throw ApiError(400, "request body is not valid JSON");
    }
    if (!json.is_object()) {
        throw ApiError(400, "request body must be a JSON object");
    }
    return RequestBody(std::move(json));
}

const nlohmann::ordered_json* RequestBody::field(const char* key) const {
    auto found = json_.find(key);
    if (found == json_.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

bool RequestBody::has(const char* key) const {
    return field(key) != nullptr;
}

std::string RequestBody::text(const char* key) const {
    const auto* value = field(key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        wrongType(key, "a string");
    }
    return value->get<std::string>();
}

int64_t RequestBody::integer(const char* key) const {
    const auto* value = field(key);
    if (value == nullptr) {
        return 0;
    }
    if (value->is_number_integer()) {
        // A value such as 9223372036854775808 fits only the unsigned form and would turn negative
        // in the conversion.
        if (value->is_number_unsigned() &&
            value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            wrongType(key, "a 64-bit integer");
        }
        return value->get<int64_t>();
    }
    if (value->is_number_float()) {
        double number = value->get<double>();
        // Accepts 3.0 as 3 and refuses 3.5. The bound lies just below 2 to the power of 53, so
        // whole numbers within it are exact in a double.
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15) {
            return static_cast<int64_t>(number);
        }
    }
    wrongType(key, "an integer");
}

double RequestBody::number(const char* key) const {
    const auto* value = field(key);
    if (value == nullptr) {
        return 0.0;
    }
    if (!value->is_number()) {
        wrongType(key, "a number");
    }
    double number = value->get<double>();
    if (!std::isfinite(number)) {
        wrongType(key, "a finite number");
    }
    return number;
}

int64_t RequestBody::id(const char* key) const {
    const auto* value = field(key);
    if (value != nullptr && value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        int64_t parsed = 0;
        // The parse must consume the whole text: "12" and "-5" pass, while "12a", " 12", "+12" and
        // anything beyond 64 bits are refused.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
            wrongType(key, "a decimal integer");
        }
        return parsed;
    }
    return integer(key);
}

}  // namespace service

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace service {

// The JSON object of a request body with typed field reads; a missing or null field reads as empty.
class RequestBody {
public:
    // Parses the body text; an empty body is an empty object. Anything but an object is refused.
    static RequestBody parse(std::string_view text);

    std::string text(const char* key) const;
    int64_t integer(const char* key) const;
    double number(const char* key) const;
    // A numeric id that the app sends either as a number or as a decimal text.
    int64_t id(const char* key) const;
    bool has(const char* key) const;

private:
    explicit RequestBody(nlohmann::ordered_json json) : json_(std::move(json)) {}
    const nlohmann::ordered_json* field(const char* key) const;

    nlohmann::ordered_json json_;
};

}  // namespace service

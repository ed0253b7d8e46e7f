#pragma once

#include <stdexcept>
#include <string>

namespace service {

// A request the service refuses: the HTTP status doubles as the envelope's code.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

}  // namespace service

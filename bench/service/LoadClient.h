#pragma once

#include <string>
#include <string_view>

namespace servicebench {

// A keep-alive HTTP/1.1 client on loopback for load runs: one request at a time, replies read
// with large reads. The HTTP library's own client reads 4 kB at a time and polls before every
// read, which for a 60 kB reply costs about as much as the service's work, so a figure taken
// with it would measure the client.
class LoadClient {
public:
    explicit LoadClient(int port);
    ~LoadClient();
    LoadClient(const LoadClient&) = delete;
    LoadClient& operator=(const LoadClient&) = delete;

    // POSTs a JSON body with the "APPUSERID" header; false when the exchange fails. On success
    // `status` and `body` hold the reply's.
    bool post(std::string_view path, long long userId, std::string_view body, int& status, std::string& reply);

private:
    bool connectOnce();
    bool exchange(const std::string& request, int& status, std::string& reply);

    int port_;
    int socket_ = -1;
    std::string buffer_;
};

}  // namespace servicebench

#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "service/ServiceOptions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace service {

class ActivityWriter;
class ConnectionPool;
struct ServiceShared;
struct ApiRoute;

// The reference app service: answers the app's JSON POST operations and serves its pictures,
// backed by an SQLite store that it creates and seeds on first start.
class AppService {
public:
    explicit AppService(ServiceOptions options);
    ~AppService();
    AppService(const AppService&) = delete;
    AppService& operator=(const AppService&) = delete;

    // Opens (and if needed creates and seeds) the store, binds the port and returns once
    // requests are being taken. Throws std::runtime_error with a readable reason on failure.
    void start();
    // Stops taking requests, waits for the ones in progress and writes every activity record
    // they queued. Safe to call twice.
    void stop();

    bool running() const;
    int port() const { return port_; }
    // "http://host:port" (or https) of this instance, as clients reach it.
    std::string baseUrl() const;

private:
    void installRoutes();
    void answer(const ApiRoute& route, const httplib::Request& request, const std::string& bodyText,
                httplib::Response& response);

    ServiceOptions options_;
    std::unique_ptr<ConnectionPool> pool_;
    std::unique_ptr<ActivityWriter> activity_;
    std::unique_ptr<ServiceShared> shared_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    int port_ = 0;
};

// The seed folder of the source tree (data/catalogue), the default of --seed.
std::string defaultSeedDir();

// Opens the store at `db`, creating its tables, and seeds it from `seedDir` when it holds no data.
void prepareStore(const std::filesystem::path& db, const std::filesystem::path& seedDir);

}  // namespace service

#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nettest {

// Runs the reference service executable as a child process on a free loopback port and stops it
// (by its pid) when destroyed.
class ServiceProcess {
public:
    // Starts `executable` with --port 0 --db `db` plus `extra` arguments and waits for its ready line.
    // Throws std::runtime_error when it does not come up.
    ServiceProcess(const std::filesystem::path& executable, const std::filesystem::path& db,
                   const std::vector<std::string>& extra = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Base URL announced by the service, e.g. "http://127.0.0.1:40123".
    const std::string& url() const { return url_; }

private:
    void waitUntilReady();
    void stop();

    int pid_ = -1;
    int output_ = -1;
    std::string url_;
};

}  // namespace nettest

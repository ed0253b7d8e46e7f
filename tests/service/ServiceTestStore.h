#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace servicetest {

// A temporary folder removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes `dir`/service.db: a store seeded from data/catalogue, copied from a cache in the build
// folder that is built once per build of the calling test binary, so that every test process
// starts from a fresh seeded store in milliseconds. Tests of other folders that need a running
// service use it too: start service::AppService with port 0 and this file as its db.
std::filesystem::path seededDatabaseCopy(const std::filesystem::path& dir);

// Runs a shell command; its exit status and what it printed (standard error included).
std::pair<int, std::string> runCommand(const std::string& command);

}  // namespace servicetest

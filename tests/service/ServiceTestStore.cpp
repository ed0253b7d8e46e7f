#include "ServiceTestStore.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "service/AppService.h"
#include "service/Database.h"

namespace servicetest {

TempDir::TempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("sg-service-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

std::string cacheKey(const std::filesystem::path& seed) {
    // The seed files and this test binary (which carries the schema) decide whether a cache is current.
    size_t key = 0;
    auto mix = [&key](const std::string& text) { key = key * 1000003u ^ std::hash<std::string>{}(text); };
    for (const auto& entry : std::filesystem::directory_iterator(seed)) {
        if (entry.is_regular_file()) {
            mix(entry.path().filename().string() + std::to_string(entry.file_size()) +
                std::to_string(entry.last_write_time().time_since_epoch().count()));
        }
    }
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    mix(std::to_string(std::filesystem::last_write_time(self).time_since_epoch().count()));
    return std::to_string(key);
}

}  // namespace

std::filesystem::path seededDatabaseCopy(const std::filesystem::path& dir) {
    std::filesystem::path seed = service::defaultSeedDir();
    std::filesystem::path cacheDir = std::filesystem::path(SG_BINARY_DIR) / "service-test-cache";
    std::filesystem::create_directories(cacheDir);
    std::filesystem::path cached = cacheDir / ("seeded-" + cacheKey(seed) + ".db");
    std::filesystem::path copy = dir / "service.db";
    // Each test binary has a cache of its own (the key holds the binary), and test processes run
    // side by side: a cache may vanish between the check and the copy, so a vanished one is built again.
    for (int attempt = 0;; ++attempt) {
        if (!std::filesystem::exists(cached)) {
            // Built beside the cache and renamed into place, so parallel test processes never see half a file.
            std::filesystem::path building = cacheDir / ("building-" + std::to_string(getpid()) + ".db");
            service::prepareStore(building, seed);
            {
                service::Db db(building.string());
                db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
                db.exec("PRAGMA journal_mode=DELETE");
            }
            std::filesystem::rename(building, cached);
            // Stores cached for earlier builds or seeds are of no further use once nobody has touched
            // them for an hour; a fresher one may belong to another test binary running now.
            const auto stale = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
            for (const auto& entry : std::filesystem::directory_iterator(cacheDir)) {
                std::error_code ignored;
                if (entry.path() != cached && entry.path().filename().string().rfind("seeded-", 0) == 0 &&
                    entry.last_write_time(ignored) < stale) {
                    std::filesystem::remove(entry.path(), ignored);
                }
            }
        }
        std::error_code failed;
        std::filesystem::copy_file(cached, copy, std::filesystem::copy_options::overwrite_existing, failed);
        if (!failed) {
            return copy;
        }
        if (attempt == 2 || std::filesystem::exists(cached)) {
            throw std::filesystem::filesystem_error("cannot copy the seeded test store", cached, copy, failed);
        }
    }
}

std::pair<int, std::string> runCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return {-1, ""};
    }
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace servicetest

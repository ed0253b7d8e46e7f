/*
 * Keeps settings as one JSON object in memory, backed by a file that is rewritten whole at each
 * change. Public calls work under the mutex of a single store, and the first one that needs values
 * reads the file through loaded(). When a write fails, the change stays in memory and unsaved is
 * set, so that a later change or save() tries again. The helpers that take a Store, and loaded(),
 * expect the caller to hold the mutex; put takes it itself and must not be called with it held.
 */
#include "platform/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/JsonRecord.h"
#include "platform/Log.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

struct Store {
    std::mutex mutex;
    // Empty until a folder is set or first needed; the default is then worked out once and kept,
    // so later changes to the environment have no effect.
    std::optional<fs::path> folder;
    nlohmann::json values = nlohmann::json::object();
    bool loaded = false;
    bool unsaved = false;  // a write failed; memory holds changes the file lacks
};

Store& store() {
    static Store instance;
    return instance;
}

// An empty variable counts as unset. With only HOME=/home/u the result is
// /home/u/.local/share/shelfguide; with neither variable it is a folder under the working
// directory.
fs::path defaultFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return fs::path(xdg) / "shelfguide";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "shelfguide";
    }
    return fs::current_path() / ".shelfguide";
}

fs::path folderOf(Store& s) {
    if (!s.folder) {
        s.folder = defaultFolder();
    }
    return *s.folder;
}

fs::path fileOf(Store& s) {
    return folderOf(s) / Preferences::kFileName;
}

std::string errnoText() {
    return std::strerror(errno);
}

// Writes all of `data` to a new file at `path` and flushes it to the disk.
bool writeDurably(const fs::path& path, const std::string& data, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errnoText();
        return false;
    }
    std::size_t done = 0;
    while (done < data.size()) {
        // write may take only part of the data, so the loop goes on from what is done; a call
        // interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Read before close, which may itself change errno.
            error = errnoText();
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the caller renames the file; otherwise a crash could
    // leave the final name on incomplete contents.
    if (::fsync(fd) != 0) {
        error = errnoText();
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = errnoText();
        return false;
    }
    return true;
}

// Replaces the file in one step: readers and a crash see the old file or the new one, never a half.
bool writeFile(Store& s) {
    const fs::path folder = folderOf(s);
    const fs::path file = fileOf(s);
    // Sits beside the real file because rename cannot cross file systems.
    const fs::path temporary = fs::path(file).concat(".tmp");
    std::string error;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = ec.message();
    } else if (writeDurably(temporary, s.values.dump(2) + "\n", error)) {
        if (::rename(temporary.c_str(), file.c_str()) == 0) {
            // Make the rename itself durable; failing here only weakens crash safety, so no error.
            const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
            s.unsaved = false;
            return true;
        }
        error = errnoText();
    }
    // Reached after any failure, so that a partial temporary file is not left behind.
    if (fs::is_regular_file(temporary, ec)) {
        fs::remove(temporary, ec);
    }
    s.unsaved = true;
    Log::error("preferences: cannot write " + file.string() + ": " + error +
               "; the values stay in memory and are written at the next change or save");
    return false;
}

void load(Store& s) {
    // State is reset before reading, so each early return below leaves an empty object. Marking it
    // loaded even then keeps a failed read from being repeated, and logged, at every get.
    s.loaded = true;
    s.unsaved = false;
    s.values = nlohmann::json::object();
    const fs::path file = fileOf(s);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("preferences: cannot read " + file.string() + ": " + errnoText() + "; starting empty");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Without exceptions, bad text gives a discarded value. That is not an object, so it takes the
    // same path as valid JSON of another kind, such as a list.
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) {
        s.values = std::move(parsed);
        return;
    }
    // Copied now because the next change replaces the file; an earlier copy is overwritten.
    const fs::path kept = fs::path(file).concat(".corrupt");
    fs::copy_file(file, kept, fs::copy_options::overwrite_existing, ec);
    Log::error("preferences: " + file.string() + " is corrupt (" +
               (parsed.is_discarded() ? "not valid JSON" : "not a JSON object") + "); starting empty" +
               (ec ? "" : ", the old file is kept as " + kept.string()));
}

Store& loaded() {
    Store& s = store();
    if (!s.loaded) {
        load(s);
    }
    return s;
}

// The pointer leads into the store's values, so use it only under the lock and before they change.
const nlohmann::json* find(Store& s, std::string_view key) {
    const auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &*it;
}

void put(std::string_view key, nlohmann::json value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // The file is written while the lock is held, so writes cannot overlap, and other callers wait
    // for the disk.
    loaded().values[std::string(key)] = std::move(value);
    writeFile(s);
}

}  // namespace

void Preferences::setDataFolder(const std::filesystem::path& folder) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (s.loaded && s.unsaved) {
        writeFile(s);  // last chance for changes the old folder could not take
    }
    s.folder = folder;
    // Values of the new folder replace those in memory; the two sets are not merged.
    load(s);
}

std::filesystem::path Preferences::dataFolder() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return folderOf(s);
}

std::filesystem::path Preferences::filePath() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return fileOf(s);
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const nlohmann::json* value = find(loaded(), key);
    // A value of another type counts as missing: a key set with setInt gives the fallback here.
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

void Preferences::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

std::int64_t Preferences::getInt(std::string_view key, std::int64_t fallback) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const nlohmann::json* value = find(loaded(), key);
    if (value == nullptr || !value->is_number_integer()) {
        return fallback;
    }
    // A file can hold whole numbers above the signed range, such as 9223372036854775808, which
    // would turn negative when converted.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        return fallback;
    }
    return value->get<std::int64_t>();
}

void Preferences::setInt(std::string_view key, std::int64_t value) {
    put(key, value);
}

float Preferences::getFloat(std::string_view key, float fallback) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const nlohmann::json* value = find(loaded(), key);
    // Whole numbers are accepted too, so a stored 2 reads as 2.0.
    return value != nullptr && value->is_number() ? static_cast<float>(value->get<double>()) : fallback;
}

void Preferences::setFloat(std::string_view key, float value) {
    // Shortest text that reads back as the same float ("0.1", not "0.10000000149011612").
    put(key, json_detail::floatToJson(value).get<double>());
}

bool Preferences::hasKey(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return find(loaded(), key) != nullptr;
}

void Preferences::deleteKey(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    const auto it = loaded().values.find(key);
    // Deleting an absent key leaves the file untouched.
    if (it != s.values.end()) {
        s.values.erase(it);
        writeFile(s);
    }
}

void Preferences::deleteAll() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    loaded().values = nlohmann::json::object();
    writeFile(s);
}

bool Preferences::save() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // With nothing pending this reports success without touching the disk; otherwise the result is
    // that of the new attempt.
    return !loaded().unsaved || writeFile(s);
}

// Reads the file again and drops changes that a failed write left only in memory; call save()
// first to keep them.
void Preferences::reload() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    load(s);
}

}  // namespace platform

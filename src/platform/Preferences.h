#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The app's persistent key-value preferences, kept in "prefs.json" inside the app's data folder.
//
// One store for the whole process (members are static; `Preferences p; p.getString(...)` works too).
// Every change is written through at once, atomically (temporary file, then rename), so a crash
// loses nothing that was set. A file that cannot be read as preferences is logged, kept aside as
// "prefs.json.corrupt", and the store starts empty. A failed write is logged and retried by the next
// change or save(); the values stay readable in memory meanwhile.
//
// A key holds a text, an integer or a float; reading it as another kind gives the fallback.
class Preferences {
public:
    static constexpr const char* kFileName = "prefs.json";

    // Switches to the preferences of `folder` (created on the first write) and loads them.
    static void setDataFolder(const std::filesystem::path& folder);
    // The app's persistent data folder: the one set, else $XDG_DATA_HOME/shelfguide or
    // ~/.local/share/shelfguide.
    static std::filesystem::path dataFolder();
    static std::filesystem::path filePath();

    static std::string getString(std::string_view key, std::string_view fallback = "");
    static void setString(std::string_view key, std::string_view value);
    static std::int64_t getInt(std::string_view key, std::int64_t fallback = 0);
    static void setInt(std::string_view key, std::int64_t value);
    static float getFloat(std::string_view key, float fallback = 0.0f);
    static void setFloat(std::string_view key, float value);

    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Writes what an earlier write could not; true when the file holds every value.
    static bool save();
    // Drops the values in memory and reads the file again (after another program changed it).
    static void reload();
};

}  // namespace platform

/*
 * Declares the command line of the app run on a CLI11 parser. Parsing writes straight into the
 * AppSettings fields, which runApp() reads afterwards. Checks that need just the text or the file
 * system are attached here and fail during the parse; a value that needs another part of the app
 * to judge it, such as the service URL or the positioning host, is tested in runApp().
 */
#include <cstdio>
#include <regex>

#include "main/AppRun.h"
#include "map/MapUtil.h"
#include "net/UrlUtil.h"
#include "platform/HostDesktop.h"
#include "ui/ScriptVerbs.h"

namespace app {

// The parser keeps references to the fields of s, so s has to outlive the parse. An option that is
// not given leaves its field as it was.
void addAppOptions(CLI::App& cli, AppSettings& s) {
    const std::string intro =
        "Without a command the app runs: in a window scaled from the 750 x 1334 phone screen, or with\n"
        "--headless offscreen; either way at --fps frames a second. The mouse is one finger, the wheel\n"
        "or a right-drag pinches, Escape is the back key, [ and ] turn the compass (which otherwise\n"
        "follows the direction the visitor walks).\n"
        "A --script runs automation on the manual clock (exact and as fast as it can), one command a line:\n";
    // Kept apart from the intro because the script help goes between them: the intro ends in a
    // colon that the command list follows.
    const std::string paths =
        "PATH is an object path from the scene root (Canvas/WindowRoot/...) or the text of a visible\n"
        "button; points are design units from the top-left corner. A failed expectation exits with\n"
        "status 1, a mistake on the command line or in the script (checked before it runs) with 2.";
    cli.footer(intro + ui::scriptHelp() + paths);
    auto* group = "Run the app";
    cli.add_flag("--headless", s.headless, "Draw offscreen (no display needed)")->group(group);
    cli.add_option("--service", s.serviceUrl,
                   "Base URL of the library's app service, http or https (default " +
                       UrlUtil::defaultUrlHeader() + ")")
        ->group(group);
    cli.add_option("--ca-file", s.caFile, "PEM file of the certificate authorities trusted for the service")
        ->check(CLI::ExistingFile)
        ->group(group);
    // No existence check, unlike the map folder below: this folder may be missing when the command
    // line is read.
    cli.add_option("--data", s.dataFolder,
                   "Folder for preferences and persistent data (default $XDG_DATA_HOME/shelfguide or "
                   "~/.local/share/shelfguide)")
        ->group(group);
    cli.add_option("--map-data", s.mapFolder,
                   "Folder of the building's map data (default " + MapUtil::defaultMapFolder().string() + ")")
        ->check(CLI::ExistingDirectory)
        ->group(group);
    // The text is taken as it is; DesktopHost::create() reads it later, and a HostError there ends
    // the run with status 2.
    cli.add_option("--positioning-host", s.positioningHost,
                   std::string("Where positions come from: ") + platform::DesktopHost::kHostGrammar +
                       ". tcp:PORT is how a real positioning engine drives the app: it connects to "
                       "127.0.0.1:PORT and writes one line a fix, \"SdkLocaltiion X&Y&FLOOR\" (survey "
                       "metres, floor number) or \"SdkLocaltiion error\"")
        ->group(group);
    // ExistingPath accepts a file as well as a folder, since either is allowed here.
    cli.add_option("--photos", s.photos,
                   "What the photo picker (avatar, feedback photos) picks: one picture, or a folder whose "
                   "pictures it picks in name order, one a pick. The desktop host has no file chooser")
        ->check(CLI::ExistingPath)
        ->group(group);
    cli.add_option("--camera", s.camera,
                   "The scan screen's camera: a picture, or a folder whose pictures are its frames in name "
                   "order (the last one stays)")
        ->check(CLI::ExistingPath)
        ->group(group);
    // Bound to no field, because one text fills two numbers. The check runs before each(), so
    // sscanf sees text that already has the right form and sets both.
    cli.add_option("--window", "Window size in pixels, WIDTHxHEIGHT (default 420x750)")
        ->check([](const std::string& v) {
            // Two to five digits a side without a leading zero, so 10 to 99999: 420x750 passes,
            // 9x750 and 420X750 do not. An empty string returned from the check means accepted.
            static const std::regex form("^([1-9][0-9]{1,4})x([1-9][0-9]{1,4})$");
            return std::regex_match(v, form) ? std::string()
                                             : std::string("expected WIDTHxHEIGHT, e.g. 420x750");
        })
        ->type_name("WxH")
        ->each(
            [&s](const std::string& v) { std::sscanf(v.c_str(), "%dx%d", &s.windowWidth, &s.windowHeight); })
        ->group(group);
    // The lower bound also keeps zero out, as runApp() divides one second by this value.
    cli.add_option("--fps", s.frameRate, "Frames per second of the frame loop (and of a script's clock)")
        ->check(CLI::Range(1.0, 240.0))
        ->group(group);
    // Tests that the file is there; its commands are parsed in runApp() before the display opens.
    cli.add_option("--script", s.script, "Run this automation script, then exit")
        ->check(CLI::ExistingFile)
        ->group(group);
    // Need not exist yet, as runApp() creates it.
    cli.add_option("--shots", s.shotsDir, "Folder for the script's shot PNGs")->group(group);
    // 0 means no limit in the frame loop of runApp(). A script run does not go through that loop
    // and ends with its script.
    cli.add_option("--max-frames", s.maxFrames, "Stop after this many frames")
        ->check(CLI::NonNegativeNumber)
        ->group(group);
}

}  // namespace app

#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace app {

// How the app runs: window or headless, where its service, data and map live, and what drives it.
struct AppSettings {
    bool headless = false;
    int windowWidth = 420;
    int windowHeight = 750;
    double frameRate = 60;
    std::string serviceUrl;       // empty: the built-in base URL
    std::string caFile;           // empty: the system's certificate store
    std::string dataFolder;       // preferences and persistent data
    std::string mapFolder;        // empty: the built-in building
    std::string positioningHost;  // where positions come from (DesktopHost text; empty: none)
    std::string photos;           // what "OpenPhoto" picks: a picture, or a folder of them
    std::string camera;           // the scan screen's camera: a picture or a folder of frames
    std::string script;           // automation script; empty: run interactively
    std::string shotsDir;         // where the script's shots go
    long maxFrames = 0;           // stop after this many frames (0: run until closed)
};

// Adds the run options to the top level of the command line.
void addAppOptions(CLI::App& cli, AppSettings& settings);

// Runs the app until its window closes, the frame limit or the script's end; returns the exit
// status (0 fine, 1 a script expectation failed, 2 bad settings or script).
int runApp(const AppSettings& settings);

}  // namespace app

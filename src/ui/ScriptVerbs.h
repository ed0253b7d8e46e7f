#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ui {

struct ScriptCommand;
class ScriptRunner;

// One verb of the automation scripts: how it is written, what is checked before a script runs and
// what it does when run. The verbs are one table in ScriptVerbs.cpp; a new verb is one entry there.
struct ScriptVerb {
    std::string_view name;
    size_t minArgs = 0;
    size_t maxArgs = 0;
    bool restIsLast = false;  // the last argument takes the rest of the line
    std::string_view usage;   // its arguments as the help shows them: "PATH TEXT"
    std::string_view help;    // what it does, in a few words
    // Throws ScriptError (the reader adds the line) for arguments that cannot run; none: any will.
    void (*check)(const ScriptCommand&) = nullptr;
    // Runs the command; returns what went wrong, empty on success.
    std::string (*run)(ScriptRunner&, const ScriptCommand&) = nullptr;
};

// Every verb, in the order the help lists them.
std::span<const ScriptVerb> scriptVerbs();
// The verb of that name; none for an unknown one.
const ScriptVerb* findScriptVerb(std::string_view name);
// One line a verb, "  tap PATH    taps ...", for the command line's help.
std::string scriptHelp();

}  // namespace ui

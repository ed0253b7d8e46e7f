#pragma once

#include <functional>
#include <string>
#include <vector>

// Where the back action of a covering window returns to (the back-name stack), and one action
// left for the map screen to run once its reload has finished (the deferred jump).
class UIJumpUtil {
public:
    // Window keys; index 0 is the top of the stack.
    static std::vector<std::string> litBackName;
    // The deferred action, or none.
    static std::function<void()> mActionJump;

    // The top key, or the empty text when the stack is empty.
    static std::string backName();
    static void AdBackName(const std::string& key);
    // Removes the top entry; nothing when the stack is empty.
    static void RemoveAt();
    static void Clear();

    // Runs the deferred action once, if there is one, and forgets it (the map reload calls this).
    static void RunJump();
    // Back to the start-of-run state (tests).
    static void Reset();
};

#pragma once

#include <functional>

// Run-wide state (the system's "...Util" holders, cached `I` instances, the current scene) forgotten in
// one call, so that each test starts from a fresh run. A holder adds its own reset where it is defined.
namespace engine {

// Adds a reset that resetRunState() runs; returns true so a holder can add it in a static initializer.
bool addRunStateReset(std::function<void()> reset);

// Runs every added reset in the order they were added, then forgets the current scene.
void resetRunState();

}  // namespace engine

#pragma once

#include <exception>
#include <string_view>

namespace engine {
class Component;
}

namespace engine::detail {

// Logs `hook of "name" failed: what`.
void logHookFailure(std::string_view hook, std::string_view name, const std::exception& error);
// The same, naming the component's object.
void logHookFailure(std::string_view hook, const Component& component, const std::exception& error);

// Runs a hook or callback that the engine calls on its own (frame phases, events, destroys): a failure
// is logged and the caller goes on, so one faulty behaviour cannot end the frame or leave a half-done
// activation or destroy behind. Returns false when `f` threw.
template <class F>
bool guarded(std::string_view hook, std::string_view name, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        logHookFailure(hook, name, e);
        return false;
    }
}

// The same for a component's hook. The object's name is looked up only on failure: these calls run
// for every component every frame.
template <class F>
bool guarded(std::string_view hook, const Component& component, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        logHookFailure(hook, component, e);
        return false;
    }
}

}  // namespace engine::detail

/*
 * Builds the one-line error for a hook or callback that threw and logs it; the component overload
 * looks up the object's name and forwards to the other.
 */
#include "engine/Guard.h"

#include <string>

#include "engine/Component.h"
#include "platform/Log.h"

namespace engine::detail {

void logHookFailure(std::string_view hook, std::string_view name, const std::exception& error) {
    std::string line(hook);
    line += " of \"";
    line += name;
    line += "\" failed: ";
    line += error.what();
    platform::Log::error(line);
}

void logHookFailure(std::string_view hook, const Component& component, const std::exception& error) {
    logHookFailure(hook, component.name(), error);
}

}  // namespace engine::detail

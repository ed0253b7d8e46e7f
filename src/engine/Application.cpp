/*
 * Keeps a focus change until the scene takes it, and passes the other requests on to the
 * preferences or to hooks set by the host.
 */
#include "engine/Application.h"

#include "platform/Preferences.h"

namespace engine {

void Application::postFocus(bool focused) {
    focusPending_ = true;
    pendingValue_ = focused;
}

bool Application::takeFocusChange(bool& focused) {
    if (!focusPending_) {
        return false;
    }
    focusPending_ = false;
    // The last value posted counts: focus lost and regained before the scene asks equals focused_
    // and reports nothing.
    if (pendingValue_ == focused_) {
        return false;
    }
    focused_ = pendingValue_;
    focused = focused_;
    return true;
}

std::string Application::persistentDataPath() {
    return platform::Preferences::dataFolder().string();
}

void Application::setPersistentDataPath(const std::string& folder) {
    platform::Preferences::setDataFolder(folder);
}

void Application::requestCameraPermission() {
    // Once permission is granted, the host is not asked again.
    if (!cameraPermission_ && permissionHook_) {
        permissionHook_();
    }
}

void Application::externalCall(const std::string& function, const std::string& argument) const {
    if (externalHook_) {
        externalHook_(function, argument);
    }
}

}  // namespace engine

#pragma once

#include <functional>
#include <string>

namespace engine {

// App-level state the host drives: focus, quit, the persistent data folder, the camera permission.
class Application {
public:
    // Host side: focus changes are delivered at the start of the next frame as OnApplicationFocus and
    // OnApplicationPause hooks of every active component.
    void postFocus(bool focused);
    bool focused() const { return focused_; }

    // App side: asks the host to end the run loop.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // The app's persistent data folder; the preferences file lives there.
    static std::string persistentDataPath();
    static void setPersistentDataPath(const std::string& folder);

    // Camera permission: the host answers a request through `setCameraPermission`.
    bool hasCameraPermission() const { return cameraPermission_; }
    void setCameraPermission(bool granted) { cameraPermission_ = granted; }
    void requestCameraPermission();
    void setCameraPermissionHook(std::function<void()> hook) { permissionHook_ = std::move(hook); }

    // A call to a script function of the hosting web page with one text argument. It has an effect only
    // when a host that runs inside a web page has set the hook; otherwise it does nothing.
    void externalCall(const std::string& function, const std::string& argument) const;
    void setExternalCallHook(std::function<void(const std::string&, const std::string&)> hook) {
        externalHook_ = std::move(hook);
    }

    // Called by the scene: takes a pending focus change, if any.
    bool takeFocusChange(bool& focused);

private:
    bool focused_ = true;
    bool focusPending_ = false;
    bool pendingValue_ = true;
    bool quitRequested_ = false;
    bool cameraPermission_ = false;
    std::function<void()> permissionHook_;
    std::function<void(const std::string&, const std::string&)> externalHook_;
};

}  // namespace engine

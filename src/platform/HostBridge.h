#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A host that cannot be set up as asked (bad host choice, unreadable trace or walk file, busy port).
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole content of a host input file; `what` names it in the HostError ("the walk file").
std::string readHostFile(const std::filesystem::path& file, std::string_view what);

// One message from the host to the app: a method with one text, addressed to a scene object by name.
struct HostMessage {
    std::string objectName;  // empty: the app's positioning object (the host fills it in)
    std::string method;
    std::string text;

    friend bool operator==(const HostMessage&, const HostMessage&) = default;
};

// Where the host's messages go; the app wires it to the engine's SendMessage(objectName, method, text).
using HostMessageSink =
    std::function<void(const std::string& objectName, const std::string& method, const std::string& text)>;

// The app's link to the native host that runs the positioning SDK and picks photos.
//
// The app calls the host by method name ("InitDWSdk" with no argument, "OpenPhoto" with the requesting
// object's name) and receives messages ("SdkLocaltiion", "ChangeTitle", "ExitLocaltion", "onImagePath")
// through the sink. Messages reach the sink only inside poll(), which the frame loop calls once per frame
// on the main thread, so no other thread ever touches the app.
class HostBridge {
public:
    HostBridge() = default;
    virtual ~HostBridge();
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // One call from the app. False (with a log line) when the host does not know the method or its
    // arguments; answers, if any, come later as messages.
    virtual bool call(std::string_view method, const std::vector<std::string>& args = {}) = 0;
    // Delivers every message due by `now` (seconds on the app's clock).
    virtual void poll(double now) = 0;

    void setMessageSink(HostMessageSink sink) { sink_ = std::move(sink); }
    bool hasMessageSink() const { return static_cast<bool>(sink_); }

    // The host the app runs in, or none (then the app's host calls do nothing). Not owned.
    static HostBridge* current();
    static void setCurrent(HostBridge* host);

protected:
    // Hands one message to the sink; without a sink the message is dropped with an error line.
    void deliver(const HostMessage& message);

private:
    HostMessageSink sink_;
    bool warnedNoSink_ = false;
};

}  // namespace platform

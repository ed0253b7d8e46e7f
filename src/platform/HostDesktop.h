#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostBridge.h"
#include "platform/HostMessageSource.h"
#include "platform/HostPhotoPicker.h"

namespace platform {

// Settings of the desktop host beyond the positioning source.
struct HostConfig {
    // Receiver of messages that name no object (positions, titles): the positioning bridge's object.
    std::string positioningObject = "WebToApp";
    // The picture that "OpenPhoto" picks; empty: photo picking answers "Fail" and logs how to configure it.
    std::filesystem::path photo;
    // The app's persistent data folder for picked photos; empty: the preferences' data folder.
    std::filesystem::path dataFolder;
};

// The host the app runs in on a desktop: a positioning source chosen by a host text, and a photo picker.
//
// Host text grammar (the command line passes it as given):
//   none          no positioning messages (the app times out waiting for a position)
//   trace:FILE    plays a positioning trace file (see PositioningTrace.h)
//   walk:FILE     a simulated visitor walking the path of a walk file (see PositioningWalker.h)
//   stdin         message lines from standard input (see HostLine.h for the line grammar)
//   tcp:PORT      message lines from clients on 127.0.0.1:PORT (0: any free port, logged)
// An empty text is "none".
//
// Calls: "InitDWSdk" (no argument) starts the trace or the walk on the app's clock; the line feeds deliver
// from the start, since whoever feeds them decides when to send. "OpenPhoto" (the requesting object's
// name) is answered at the next poll with "onImagePath" to that object.
class DesktopHost : public HostBridge {
public:
    static constexpr const char* kHostGrammar = "none | trace:FILE | walk:FILE | stdin | tcp:PORT";

    // Throws HostError for an unknown host text or a source that cannot be set up.
    static std::unique_ptr<DesktopHost> create(std::string_view hostText, HostConfig config = {});

    // `source` may be null (no positioning messages).
    DesktopHost(std::unique_ptr<HostMessageSource> source, HostConfig config);

    bool call(std::string_view method, const std::vector<std::string>& args = {}) override;
    void poll(double now) override;

    // Whether "InitDWSdk" has been called.
    bool positioningStarted() const { return startRequested_; }
    HostMessageSource* source() const { return source_.get(); }
    const HostConfig& config() const { return config_; }

private:
    std::unique_ptr<HostMessageSource> source_;
    HostConfig config_;
    HostPhotoPicker picker_;
    std::vector<HostMessage> answers_;
    std::optional<double> lastNow_;
    bool startRequested_ = false;
    bool startPending_ = false;
};

}  // namespace platform

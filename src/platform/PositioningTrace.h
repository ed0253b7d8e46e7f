#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostMessageSource.h"

namespace platform {

// One timed message of a positioning trace.
struct TraceEntry {
    double time = 0;  // seconds after the host was asked to start positioning
    HostMessage message;
};

// Plays a recorded positioning trace: timed host messages, on the app's clock, once the app has asked
// the host to start positioning.
//
// Trace text, one message a line:   SECONDS [@OBJECT] METHOD [TEXT]
//   "0    SdkLocaltiion 13100012.5&4740020.25&1"
//   "1.5  SdkLocaltiion error"
//   "2    ChangeTitle 一层大厅"
// SECONDS is a non-negative decimal; times never go back. Blank lines and lines starting with '#' are
// skipped. Every message due at a frame is delivered at that frame, in file order.
class PositioningTrace : public HostMessageSource {
public:
    explicit PositioningTrace(std::vector<TraceEntry> entries, std::string name = "trace");

    // Throws HostError naming the file and line when the text is not a trace.
    static std::vector<TraceEntry> parse(std::string_view text, const std::string& sourceName);
    static PositioningTrace load(const std::filesystem::path& file);

    void start(double now) override;
    void poll(double now, std::vector<HostMessage>& out) override;

    bool finished() const { return next_ >= entries_.size(); }
    const std::vector<TraceEntry>& entries() const { return entries_; }

private:
    std::vector<TraceEntry> entries_;
    std::string name_;
    std::size_t next_ = 0;
    double startTime_ = 0;
    bool started_ = false;
};

}  // namespace platform

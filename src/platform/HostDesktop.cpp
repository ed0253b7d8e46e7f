/*
 * Serves the app's host calls on a desktop. create turns a host text into a message source, or
 * none; call requests the start of positioning or queues a photo answer. poll delivers the queued
 * answers first and then the source's messages. The source starts once: within the call if a frame
 * time is already known, else at the first poll.
 */
#include "platform/HostDesktop.h"

#include <charconv>

#include "platform/HostStdinFeed.h"
#include "platform/HostTcpFeed.h"
#include "platform/Log.h"
#include "platform/PositioningTrace.h"
#include "platform/PositioningWalker.h"

namespace platform {

namespace {

// Quotes the arguments for a log line, each cut to 64 characters.
std::string argumentList(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += (text.empty() ? "'" : ", '") + arg.substr(0, 64) + "'";
    }
    return text;
}

std::uint16_t parsePort(std::string_view text) {
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer check refuses trailing text such as "80x", and a number too large for
    // unsigned is caught through ec.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value > 65535) {
        throw HostError("host 'tcp:" + std::string(text) + "': the port must be a number from 0 to 65535");
    }
    return static_cast<std::uint16_t>(value);
}

std::unique_ptr<HostMessageSource> makeSource(std::string_view text) {
    // Only the first colon splits the text, so a path after "trace:" may contain colons of its
    // own.
    const std::size_t colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    const std::string_view value =
        colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    // Tells "tcp:" from plain "tcp": the first goes to parsePort, which refuses the empty port,
    // and the second ends as an unknown host.
    const bool hasValue = colon != std::string_view::npos;
    if ((kind == "none" || kind.empty()) && !hasValue) {
        return nullptr;
    }
    if (kind == "stdin" && !hasValue) {
        return std::make_unique<HostStdinFeed>(0);
    }
    if ((kind == "trace" || kind == "walk") && !value.empty()) {
        // The file is loaded here, during create, so a HostError from loading reaches whoever
        // creates the host.
        if (kind == "trace") {
            return std::make_unique<PositioningTrace>(PositioningTrace::load(std::filesystem::path(value)));
        }
        return std::make_unique<PositioningWalker>(PositioningWalker::load(std::filesystem::path(value)));
    }
    if (kind == "tcp" && hasValue) {
        return std::make_unique<HostTcpFeed>(parsePort(value));
    }
    throw HostError("unknown host '" + std::string(text.substr(0, 200)) + "'; expected " +
                    DesktopHost::kHostGrammar);
}

}  // namespace

std::unique_ptr<DesktopHost> DesktopHost::create(std::string_view hostText, HostConfig config) {
    return std::make_unique<DesktopHost>(makeSource(hostText), std::move(config));
}

// The picker is built from config_, not from the parameter, which has been moved from by then.
// This needs config_ to be declared before the picker, since members are initialised in
// declaration order.
DesktopHost::DesktopHost(std::unique_ptr<HostMessageSource> source, HostConfig config)
    : source_(std::move(source)), config_(std::move(config)), picker_(config_.photo, config_.dataFolder) {}

bool DesktopHost::call(std::string_view method, const std::vector<std::string>& args) {
    if (method == "InitDWSdk") {
        if (!args.empty()) {
            Log::error("host: InitDWSdk takes no arguments, got " + argumentList(args));
            return false;
        }
        // A repeated request succeeds but must not start the source a second time.
        if (startRequested_) {
            Log::info("host: InitDWSdk again; positioning is already running");
            return true;
        }
        startRequested_ = true;
        if (source_ == nullptr) {
            Log::info("host: InitDWSdk; no positioning source is configured, no positions will come");
        } else if (lastNow_) {
            source_->start(*lastNow_);
        } else {
            startPending_ = true;  // started on the clock of the first frame
        }
        return true;
    }
    if (method == "OpenPhoto") {
        if (args.size() != 1) {
            Log::error("host: OpenPhoto takes the requesting object's name, got " +
                       (args.empty() ? std::string("no argument") : argumentList(args)));
            return false;
        }
        if (args[0].empty()) {
            Log::error("host: OpenPhoto needs the requesting object's name to answer it, got an empty one");
            return false;
        }
        // Answered at the next poll, as a phone answers after the picker closes.
        answers_.push_back(picker_.pick(args[0]));
        return true;
    }
    Log::error("host: unknown call '" + std::string(method.substr(0, 64)) +
               "' (the desktop host knows InitDWSdk and OpenPhoto)");
    return false;
}

void DesktopHost::poll(double now) {
    lastNow_ = now;
    // The sink may call back into this host and queue another answer. Moving the list out keeps
    // the loop's vector unchanged, and a new answer waits for the next poll.
    std::vector<HostMessage> answers = std::move(answers_);
    answers_.clear();
    for (const HostMessage& answer : answers) {
        deliver(answer);
    }
    if (source_ == nullptr) {
        return;
    }
    if (startPending_) {
        startPending_ = false;
        source_->start(now);
    }
    std::vector<HostMessage> messages;
    source_->poll(now, messages);
    for (HostMessage& message : messages) {
        // Sources may leave the name empty, and the configured object takes its place; the photo
        // answers above go out as queued.
        if (message.objectName.empty()) {
            message.objectName = config_.positioningObject;
        }
        deliver(message);
    }
}

}  // namespace platform

/*
 * Holds the process-wide pointer to the current host, passes host messages on to the app's sink,
 * and turns a failed read of an input file into a HostError. The sink has to be set before
 * messages are delivered, or they are lost.
 */
#include "platform/HostBridge.h"

#include <cerrno>
#include <system_error>

#include "platform/FileText.h"
#include "platform/Log.h"

namespace platform {

std::string readHostFile(const std::filesystem::path& file, std::string_view what) {
    std::optional<std::string> text = readFileText(file);
    if (!text) {
        throw HostError("cannot read " + std::string(what) + " " + file.string() + ": " +
                        std::generic_category().message(errno));
    }
    return std::move(*text);
}

namespace {
HostBridge* currentHost = nullptr;
}  // namespace

HostBridge::~HostBridge() {
    // A host destroyed after another took its place must leave the new one registered.
    if (currentHost == this) {
        currentHost = nullptr;
    }
}

HostBridge* HostBridge::current() {
    return currentHost;
}

void HostBridge::setCurrent(HostBridge* host) {
    currentHost = host;
}

void HostBridge::deliver(const HostMessage& message) {
    if (!sink_) {
        // Warns once per host, so that a steady stream of messages cannot flood the log.
        if (!warnedNoSink_) {
            warnedNoSink_ = true;
            Log::error("host: no message sink is set, dropping host messages (first: " + message.method +
                       " for '" + message.objectName + "')");
        }
        return;
    }
    sink_(message.objectName, message.method, message.text);
}

}  // namespace platform

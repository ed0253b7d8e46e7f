#include "platform/HostBridge.h"

#include "platform/Log.h"

namespace platform {

namespace {
HostBridge* currentHost = nullptr;
}  // namespace

HostBridge::~HostBridge() {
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

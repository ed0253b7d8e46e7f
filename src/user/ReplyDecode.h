#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/JsonRecord.h"
#include "platform/Log.h"

// A service reply decoded as `Reply`, or none (with the error logged as "e:" and what was wrong)
// when the text is not such a record.
template <class Reply>
std::optional<Reply> decodeReply(std::string_view text, std::string_view what) {
    try {
        return platform::readJson<Reply>(text);
    } catch (const platform::JsonError& e) {
        platform::Log::error("e:" + std::string(what) + ": " + e.what());
        return std::nullopt;
    }
}

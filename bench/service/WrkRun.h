#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "LoadRun.h"

namespace servicebench {

// Drives `url` with the wrk load generator: POSTs of `bodies` in turn, as user `userId`, over
// `connections` keep-alive connections for `duration`. None when wrk is not installed; throws
// std::runtime_error when wrk runs but gives no figures.
std::optional<LoadFigures> runWrk(const std::string& url, const std::vector<std::string>& bodies,
                                  int64_t userId, size_t connections, std::chrono::seconds duration,
                                  const std::filesystem::path& scratchDir);

}  // namespace servicebench

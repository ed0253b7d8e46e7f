#pragma once

#include <cstdint>
#include <string>

#include "platform/JsonRecord.h"

// Envelope shared by every service reply: `code` 200 means the operation succeeded.
// Feature replies derive from it and list `code`, `msg` and their own `data` in their field list.
struct ResponseJson {
    int32_t code = 0;
    std::string msg;
    SG_JSON_FIELDS(ResponseJson, code, msg)
};

#pragma once

#include <cstdint>
#include <string>

// One request header whose value is a number, written on the wire as its decimal text ("APPUSERID").
struct ReqestHeader {
    std::string name;
    int64_t value = 0;
};

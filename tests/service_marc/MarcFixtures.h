#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace marctest {

// One ISO 2709 record from a leader and (tag, data) fields, with its lengths, base address and
// directory filled in. Data field texts carry their indicators and "\x1f" subfield marks.
std::string iso2709(const std::string& leader,
                    const std::vector<std::pair<std::string, std::string>>& fields);

// The folder of records that tools/marc/gen_marc.py writes, made once per test process.
const std::filesystem::path& generatedMarc();

}  // namespace marctest

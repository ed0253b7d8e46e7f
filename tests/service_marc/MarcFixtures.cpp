/*
 * Supplies MARC test data in two ways: iso2709 assembles one record byte by byte, and
 * generatedMarc runs the Python generator on first use and then hands out the same folder. iso2709
 * needs a leader of 24 characters, since it writes the two lengths at fixed places in it.
 */
#include "MarcFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "ServiceTestStore.h"

namespace marctest {

std::string iso2709(const std::string& leader,
                    const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string directory;
    std::string body;
    for (const auto& [tag, data] : fields) {
        char entry[16];
        // The length counts the field terminator and the start is relative to the base address:
        // "500001" as first field 001 gives 001000700000.
        std::snprintf(entry, sizeof entry, "%s%04zu%05zu", tag.c_str(), data.size() + 1, body.size());
        directory += entry;
        body += data + "\x1e";
    }
    // The 1 is the terminator that closes the directory; the 1 in the next line is the record
    // terminator.
    size_t base = 24 + directory.size() + 1;
    size_t length = base + body.size() + 1;
    char number[8];
    std::string head = leader;
    std::snprintf(number, sizeof number, "%05zu", length);
    head.replace(0, 5, number);
    std::snprintf(number, sizeof number, "%05zu", base);
    head.replace(12, 5, number);
    return head + directory + "\x1e" + body + "\x1d";
}

const std::filesystem::path& generatedMarc() {
    static std::unique_ptr<servicetest::TempDir> dir;
    if (!dir) {
        dir = std::make_unique<servicetest::TempDir>();
        // -B keeps Python from writing bytecode files into the source tree.
        auto [status, output] =
            servicetest::runCommand("python3 -B " + std::string(SG_SOURCE_DIR) +
                                    "/tools/marc/gen_marc.py --out " + dir->path().string());
        if (status != 0) {
            throw std::runtime_error("gen_marc.py failed: " + output);
        }
    }
    return dir->path();
}

}  // namespace marctest

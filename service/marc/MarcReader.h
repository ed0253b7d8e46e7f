#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "service/marc/MarcRecord.h"

namespace service::marc {

// A MARC file that cannot be read at all (missing, or XML that is not well-formed).
class MarcFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One entry of a MARC file: a decoded record, or the reason the record at `position` is skipped.
struct MarcReadItem {
    std::optional<MarcRecord> record;
    std::string position;
    std::string fault;
};

// Reads the records of an ISO 2709 or MARCXML file (told apart by the first byte) through YAZ,
// in MARC 21 or UNIMARC (given, or told by each record's title field: 245 or 200). Each record's
// length and directory are checked before YAZ reads it, and its character set is set from its own
// declaration before its text is decoded to UTF-8.
class MarcReader {
public:
    MarcReader(const std::filesystem::path& file, std::optional<MarcFormat> format);
    ~MarcReader();
    MarcReader(const MarcReader&) = delete;
    MarcReader& operator=(const MarcReader&) = delete;

    // The next record or fault; none at the end of the file. Throws MarcFileError when the rest
    // of the file cannot be read.
    std::optional<MarcReadItem> next();

    size_t bytesRead() const;
    size_t bytesTotal() const;

    class Source;

private:
    std::unique_ptr<Source> source_;
};

}  // namespace service::marc

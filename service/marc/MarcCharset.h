#pragma once

#include <string>
#include <string_view>

#include "service/marc/MarcRecord.h"

namespace service::marc {

// The character set a record's text is written in, as the record itself declares it.
enum class MarcCharset { Utf8, Marc8, Iso5426 };

struct CharsetChoice {
    MarcCharset charset = MarcCharset::Utf8;
    std::string fault;  // the declaration names no set this import reads
};

// MARC 21 declares its set in leader position 9 ("a" UTF-8, blank MARC-8); UNIMARC in positions
// 26 and 27 of field 100 $a ("50" UTF-8, "01" basic Latin, "03" ISO 5426). `field100a` is empty
// when the record has no field 100; UTF-8 is then assumed (and checked when the text is read).
CharsetChoice declaredCharset(MarcFormat format, std::string_view leader, std::string_view field100a);

// The source name YAZ's converter takes for a set; empty for UTF-8, which needs no conversion.
const char* yazCharsetName(MarcCharset charset);

}  // namespace service::marc

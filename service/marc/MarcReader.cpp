/*
 * Turns a MARC file into a sequence of decoded records or faults. The constructor looks at the
 * first significant byte and picks one of two sources, ISO 2709 held in memory or MARCXML streamed
 * by libxml2, and the public methods pass their calls on to it. Both sources load one record at a
 * time into their own YAZ handle, have it written out as JSON and build the record from that. A
 * fault in one record is returned as an item and reading goes on; broken XML throws and ends the
 * reading.
 */
#include "service/marc/MarcReader.h"

#include <libxml/xmlreader.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <yaz/marcdisp.h>
#include <yaz/wrbuf.h>
#include <yaz/yaz-iconv.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "service/marc/Iso2709Layout.h"
#include "service/marc/MarcCharset.h"

namespace service::marc {

namespace {

// Text in composed form (NFC): MARC-8, ISO 5426 and many UTF-8 records put a letter and its
// accent as two characters, which a search typed on a keyboard would never find.
std::string composed(const std::string& text) {
    // Pure ASCII is already in composed form, so the common case skips ICU. Otherwise "e" followed
    // by U+0301 becomes the single U+00E9. If ICU fails, the text is returned as it came.
    bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = ascii ? nullptr : icu::Normalizer2::getNFCInstance(status);
    if (nfc == nullptr || U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString normal = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    std::string out;
    return U_SUCCESS(status) ? normal.toUTF8String(out) : text;
}

// The YAZ record handle, converter and output buffer of one reader.
class Yaz {
public:
    Yaz() : marc_(yaz_marc_create()), out_(wrbuf_alloc()) {}
    ~Yaz() {
        // Choosing UTF-8 detaches and closes a converter still open, which has to happen while
        // marc_ exists.
        setCharset(MarcCharset::Utf8);
        wrbuf_destroy(out_);
        yaz_marc_destroy(marc_);
    }
    Yaz(const Yaz&) = delete;
    Yaz& operator=(const Yaz&) = delete;

    yaz_marc_t marc() const { return marc_; }

    // The converter must be in place before the text is decoded (written out).
    void setCharset(MarcCharset charset) {
        if (converter_ != nullptr) {
            // YAZ must let go of the converter before it is closed, or the handle would keep a
            // dangling pointer.
            yaz_marc_iconv(marc_, nullptr);
            yaz_iconv_close(converter_);
            converter_ = nullptr;
        }
        if (charset != MarcCharset::Utf8) {
            converter_ = yaz_iconv_open("utf-8", yazCharsetName(charset));
            yaz_marc_iconv(marc_, converter_);
        }
    }

    // The record YAZ holds, decoded; the fault text is set when it cannot be.
    std::optional<MarcRecord> decode(std::string& fault) {
        // The buffer is reused for each record; without the rewind the new JSON would follow the
        // old.
        wrbuf_rewind(out_);
        if (yaz_marc_write_json(marc_, out_) != 0) {
            fault = "YAZ cannot decode the record";
            return std::nullopt;
        }
        // The last argument turns exceptions off, so bad input gives a discarded value. The parser
        // rejects strings that are not valid UTF-8, which is how text that does not fit its
        // declared character set comes to light.
        nlohmann::json json = nlohmann::json::parse(wrbuf_cstr(out_), nullptr, false);
        if (json.is_discarded()) {
            fault = "its text is not valid in its declared character set";
            return std::nullopt;
        }
        MarcRecord record;
        record.leader = json.value("leader", "");
        for (const auto& item : json.value("fields", nlohmann::json::array())) {
            // Each element is an object keyed by its tag, such as {"001": "123"} for a control
            // field or {"245": {"ind1": "1", "ind2": "0", "subfields": [{"a": "Title"}]}} for a
            // data field. A string value is what marks a control field.
            for (const auto& [tag, value] : item.items()) {
                MarcField field;
                field.tag = tag;
                if (value.is_string()) {
                    field.data = composed(value.get<std::string>());
                } else {
                    field.ind1 = value.value("ind1", " ").c_str()[0];
                    field.ind2 = value.value("ind2", " ").c_str()[0];
                    for (const auto& sub : value.value("subfields", nlohmann::json::array())) {
                        for (const auto& [code, text] : sub.items()) {
                            field.subfields.emplace_back(code.empty() ? ' ' : code[0],
                                                         composed(text.get<std::string>()));
                        }
                    }
                }
                record.fields.push_back(std::move(field));
            }
        }
        return record;
    }

private:
    yaz_marc_t marc_;
    WRBUF out_;
    yaz_iconv_t converter_ = nullptr;
};

// MARC 21 has its title in field 245, UNIMARC in 200.
std::optional<MarcFormat> formatOfTitleTag(std::string_view tag) {
    if (tag == "245") {
        return MarcFormat::Marc21;
    }
    if (tag == "200") {
        return MarcFormat::Unimarc;
    }
    return std::nullopt;
}

constexpr const char* kNoTitleField = "it has no title field (245 of MARC 21 or 200 of UNIMARC)";

}  // namespace

// What the two file formats have in common. next() gives nothing at the end of the input, and each
// constructor sets `total`, the size in bytes against which bytesRead() is measured.
class MarcReader::Source {
public:
    virtual ~Source() = default;
    virtual std::optional<MarcReadItem> next() = 0;
    virtual size_t bytesRead() const = 0;
    size_t total = 0;
};

namespace {

class Iso2709Source : public MarcReader::Source {
public:
    Iso2709Source(std::string bytes, std::optional<MarcFormat> format)
        : bytes_(std::move(bytes)), format_(format) {
        // Taken from the member, as the parameter has been moved from by now.
        total = bytes_.size();
    }

    std::optional<MarcReadItem> next() override {
        // Line breaks between records are left by some exporters.
        while (at_ < bytes_.size() && (bytes_[at_] == '\n' || bytes_[at_] == '\r')) {
            ++at_;
        }
        if (at_ >= bytes_.size()) {
            return std::nullopt;
        }
        MarcReadItem item;
        item.position = "record " + std::to_string(++number_) + " at byte " + std::to_string(at_);
        Iso2709Piece piece = takeIso2709(std::string_view(bytes_).substr(at_));
        // Moves on before the fault is looked at, so that the next call starts after a faulty
        // piece and not on it again.
        at_ += piece.bytes.size();
        if (!piece.fault.empty()) {
            item.fault = piece.fault;
            return item;
        }
        // A copy for this record only: what its title tag tells must not carry over to the next
        // one, as a file may mix formats.
        std::optional<MarcFormat> format = format_;
        std::string_view field100a;
        for (const Iso2709Entry& entry : piece.entries) {
            if (!format) {
                format = formatOfTitleTag(entry.tag);
            }
            // UNIMARC declares its character set in 100 $a, which is needed before anything can be
            // decoded, so it is taken from the raw bytes. In MARC 21 field 100 is an author's
            // name, hence the empty text passed below for that format.
            if (entry.tag == "100" && field100a.empty()) {
                field100a = rawSubfield(entry.data, 'a');
            }
        }
        if (!format) {
            item.fault = kNoTitleField;
            return item;
        }
        CharsetChoice charset = declaredCharset(*format, piece.bytes.substr(0, 24),
                                                *format == MarcFormat::Unimarc ? field100a : "");
        if (!charset.fault.empty()) {
            item.fault = charset.fault;
            return item;
        }
        if (yaz_marc_read_iso2709(yaz_.marc(), piece.bytes.data(), static_cast<int>(piece.bytes.size())) <=
            0) {
            item.fault = "YAZ cannot read the record";
            return item;
        }
        // Set anew for each record, since neighbours may declare different character sets.
        yaz_.setCharset(charset.charset);
        item.record = yaz_.decode(item.fault);
        if (item.record) {
            item.record->format = *format;
        }
        return item;
    }

    size_t bytesRead() const override { return at_; }

private:
    std::string bytes_;
    std::optional<MarcFormat> format_;
    size_t at_ = 0;
    size_t number_ = 0;
    Yaz yaz_;
};

// MARCXML through libxml2's streaming reader: one record element at a time, so that a large file
// is never held as one tree. XML text is always UTF-8 once parsed.
class XmlSource : public MarcReader::Source {
public:
    XmlSource(const std::filesystem::path& file, std::optional<MarcFormat> format)
        : file_(file.string()), format_(format) {
        total = std::filesystem::file_size(file);
        reader_ = xmlReaderForFile(file_.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        if (reader_ == nullptr) {
            throw MarcFileError("cannot read " + file_);
        }
        // The handler is given `this`, so the source must stay at one address while the reader
        // lives.
        xmlTextReaderSetStructuredErrorHandler(reader_, &XmlSource::onError, this);
    }
    ~XmlSource() override { xmlFreeTextReader(reader_); }

    std::optional<MarcReadItem> next() override {
        // After a record, xmlTextReaderNext() steps over its whole subtree. The loop examines the
        // node it lands on before reading further, so a record that directly follows is not
        // missed.
        int step = skipSubtree_ ? xmlTextReaderNext(reader_) : xmlTextReaderRead(reader_);
        skipSubtree_ = false;
        for (; step == 1; step = xmlTextReaderRead(reader_)) {
            // The local name leaves out a namespace prefix, so both "record" and "marc:record"
            // match.
            const xmlChar* name = xmlTextReaderConstLocalName(reader_);
            if (xmlTextReaderNodeType(reader_) == XML_READER_TYPE_ELEMENT && name != nullptr &&
                std::string_view(reinterpret_cast<const char*>(name)) == "record") {
                return record();
            }
        }
        // An error noted by onError() counts even if the reader stopped as if at the normal end;
        // otherwise a damaged file could pass for a complete one.
        if (step < 0 || !error_.empty()) {
            throw MarcFileError(file_ + ": not well-formed XML after record " + std::to_string(number_) +
                                " (" + error_ + ")");
        }
        return std::nullopt;
    }

    size_t bytesRead() const override {
        // libxml2 gives a negative number when it cannot tell the position, which would turn into
        // a huge size_t.
        long consumed = xmlTextReaderByteConsumed(reader_);
        return consumed > 0 ? static_cast<size_t>(consumed) : 0;
    }

private:
    MarcReadItem record() {
        MarcReadItem item;
        item.position = "record " + std::to_string(++number_);
        // Reads the whole record element into a tree. The reader owns the nodes and may free them
        // when it moves on, so they are used up before next() is called again.
        xmlNodePtr node = xmlTextReaderExpand(reader_);
        skipSubtree_ = true;
        if (node == nullptr) {
            throw MarcFileError(file_ + ": not well-formed XML in " + item.position + " (" + error_ + ")");
        }
        item.position += " at line " + std::to_string(xmlGetLineNo(node));
        if (yaz_marc_read_xml(yaz_.marc(), node) != 0) {
            item.fault = "it is not a MARCXML record (leader, control and data fields)";
            return item;
        }
        item.record = yaz_.decode(item.fault);
        if (!item.record) {
            return item;
        }
        // Unlike ISO 2709, the format can wait until after decoding, because XML text needs no
        // character set choice.
        std::optional<MarcFormat> format = format_;
        for (size_t i = 0; !format && i < item.record->fields.size(); ++i) {
            format = formatOfTitleTag(item.record->fields[i].tag);
        }
        if (!format) {
            // Keeps the rule that an item carries either a record or a fault, not both.
            item.record.reset();
            item.fault = kNoTitleField;
            return item;
        }
        item.record->format = *format;
        return item;
    }

    static void onError(void* self, xmlError* error) {
        auto* source = static_cast<XmlSource*>(self);
        // Only the first error is kept, as later ones are often mere consequences of it; warnings
        // are ignored. The trailing line break of libxml2's message is cut so that the text fits
        // inside another message.
        if (error != nullptr && error->level >= XML_ERR_ERROR && source->error_.empty()) {
            std::string message = error->message != nullptr ? error->message : "unknown error";
            while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
                message.pop_back();
            }
            source->error_ = "line " + std::to_string(error->line) + ": " + message;
        }
    }

    std::string file_;
    std::optional<MarcFormat> format_;
    xmlTextReaderPtr reader_ = nullptr;
    bool skipSubtree_ = false;
    size_t number_ = 0;
    std::string error_;
    Yaz yaz_;
};

}  // namespace

MarcReader::MarcReader(const std::filesystem::path& file, std::optional<MarcFormat> format) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw MarcFileError("cannot read " + file.string());
    }
    char first = '\0';
    // Passes over white space and the three bytes of a UTF-8 byte order mark, either of which may
    // stand before the first "<".
    while (in.get(first) && (first == ' ' || first == '\n' || first == '\r' || first == '\t' ||
                             first == '\xef' || first == '\xbb' || first == '\xbf')) {
    }
    if (first == '<') {
        source_ = std::make_unique<XmlSource>(file, format);
        return;
    }
    // A very short file may have been read to its end above, and seekg() fails until that state is
    // cleared. Going back to 0 restores the bytes already consumed, so that reported positions
    // count from the start of the file.
    in.clear();
    in.seekg(0);
    std::stringstream bytes;
    bytes << in.rdbuf();
    source_ = std::make_unique<Iso2709Source>(bytes.str(), format);
}

// Defined here because the header only declares Source, and unique_ptr needs the complete type to
// delete it.
MarcReader::~MarcReader() = default;

std::optional<MarcReadItem> MarcReader::next() {
    return source_->next();
}

size_t MarcReader::bytesRead() const {
    return source_->bytesRead();
}

size_t MarcReader::bytesTotal() const {
    return source_->total;
}

}  // namespace service::marc

/*
 * Cuts titles and authors into one- and two-character pieces, sorts them in memory and writes them
 * to book_grams in one statement. shortTextEntries reads the books and builds the list;
 * insertShortTextEntries passes SQLite a pointer to it, and the entries callbacks serve it as rows
 * of a virtual table for the INSERT to read. rebuildShortTextIndex clears the table first, and
 * ensureShortTextIndex calls it when there are books but no pieces.
 */
#include "service/ShortTextIndex.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace service {

namespace {

using Entry = ShortTextEntry;

// The first byte lands highest and missing bytes become zero, so "ab" gives 0x6162000000000000.
// Comparing the numbers therefore orders pieces as comparing their bytes would, with "a" before
// "ab".
uint64_t pack(std::string_view piece) {
    uint64_t packed = 0;
    for (size_t i = 0; i < 8; ++i) {
        packed = (packed << 8) | (i < piece.size() ? static_cast<unsigned char>(piece[i]) : 0);
    }
    return packed;
}

// Adds the distinct pieces of one text; a piece found at the start is marked so.
void addPieces(std::vector<Entry>& entries, const std::string& text, int64_t recno, uint8_t column) {
    std::string key = shortTextKey(text);
    std::vector<size_t> starts;  // byte offset of each character
    for (size_t i = 0; i < key.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so any other byte starts one.
        if ((static_cast<unsigned char>(key[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    // The end offset closes the last character, so a piece of any width is the gap between two
    // offsets.
    starts.push_back(key.size());
    size_t characters = starts.size() - 1;
    // Entries before this position belong to texts added earlier and must stay out of the sort and
    // the removal of duplicates below.
    size_t first = entries.size();
    for (size_t c = 0; c < characters; ++c) {
        // "abab" yields a, ab, b, ba, a, ab, b here, and a, ab, b, ba once duplicates are gone.
        for (size_t width = 1; width <= 2 && c + width <= characters; ++width) {
            std::string_view piece(key.data() + starts[c], starts[c + width] - starts[c]);
            if (piece.size() > 8 || piece.find('\0') != std::string_view::npos) {
                continue;  // not UTF-8 text; such a piece is never searched for
            }
            entries.push_back({pack(piece), recno, static_cast<int32_t>(characters), column,
                               static_cast<uint8_t>(c == 0 ? 1 : 0)});
        }
    }
    // One entry per piece and book: at the start wins over elsewhere.
    auto begin = entries.begin() + static_cast<std::ptrdiff_t>(first);
    // std::unique keeps the first entry of each run of equal pieces, so the one marked as a start
    // has to sort ahead of the others.
    std::sort(begin, entries.end(), [](const Entry& a, const Entry& b) {
        return a.gram != b.gram ? a.gram < b.gram : a.starts > b.starts;
    });
    entries.erase(
        std::unique(begin, entries.end(), [](const Entry& a, const Entry& b) { return a.gram == b.gram; }),
        entries.end());
}

// A table-valued function over a list of entries handed over as a bound pointer:
// short_text_entries(?1) gives its rows, so that one INSERT ... SELECT writes them all.
constexpr const char* kEntriesPointer = "shelfguide-short-text-entries";

// SQLite sees only the address of base, and the callbacks cast it back, so base must remain the
// first member. The entries are borrowed, not owned.
struct EntriesCursor {
    sqlite3_vtab_cursor base;
    const std::vector<Entry>* entries = nullptr;
    size_t at = 0;
};

int entriesConnect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char**) {
    // Column numbers follow this order: entriesColumn switches on 0 to 4, and entriesBestIndex
    // looks for source as 5. HIDDEN lets source be given as the function's argument.
    int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(col, gram, starts, len, recno, source HIDDEN)");
    if (rc != SQLITE_OK) {
        return rc;
    }
    *table = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (*table == nullptr) {
        return SQLITE_NOMEM;
    }
    // SQLite frees a non-null zErrMsg as an error message, so the structure must start out zeroed.
    std::memset(*table, 0, sizeof(sqlite3_vtab));
    return SQLITE_OK;
}

int entriesDisconnect(sqlite3_vtab* table) {
    sqlite3_free(table);
    return SQLITE_OK;
}

// Usable only with its source given: short_text_entries(?1).
int entriesBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& constraint = info->aConstraint[i];
        if (constraint.iColumn == 5 && constraint.op == SQLITE_INDEX_CONSTRAINT_EQ && constraint.usable) {
            // Index 1 makes the source arrive as argv[0] in entriesFilter. omit stops SQLite from
            // checking the equality again; entriesColumn gives null for source, so that check
            // would drop every row.
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->estimatedCost = 1;
            return SQLITE_OK;
        }
    }
    // Tells SQLite that this plan cannot be used, which is the answer whenever no usable source is
    // given.
    return SQLITE_CONSTRAINT;
}

int entriesOpen(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = &(new EntriesCursor)->base;
    return SQLITE_OK;
}

int entriesClose(sqlite3_vtab_cursor* cursor) {
    delete reinterpret_cast<EntriesCursor*>(cursor);
    return SQLITE_OK;
}

int entriesFilter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv) {
    auto* cursor = reinterpret_cast<EntriesCursor*>(base);
    // sqlite3_value_pointer gives null unless the value was bound with the same type string.
    // entriesEof then reports the end at once, so a wrong argument yields no rows.
    cursor->entries =
        argc == 1 ? static_cast<const std::vector<Entry>*>(sqlite3_value_pointer(argv[0], kEntriesPointer))
                  : nullptr;
    cursor->at = 0;
    return SQLITE_OK;
}

int entriesNext(sqlite3_vtab_cursor* base) {
    ++reinterpret_cast<EntriesCursor*>(base)->at;
    return SQLITE_OK;
}

int entriesEof(sqlite3_vtab_cursor* base) {
    auto* cursor = reinterpret_cast<EntriesCursor*>(base);
    return cursor->entries == nullptr || cursor->at >= cursor->entries->size();
}

int entriesColumn(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
    auto* cursor = reinterpret_cast<EntriesCursor*>(base);
    const Entry& entry = (*cursor->entries)[cursor->at];
    switch (column) {
        case 0:
            sqlite3_result_int(context, entry.column);
            break;
        case 1: {
            std::string piece = entryPiece(entry);
            // The piece is a local string, so SQLite has to take its own copy.
            sqlite3_result_text(context, piece.data(), static_cast<int>(piece.size()), SQLITE_TRANSIENT);
            break;
        }
        case 2:
            sqlite3_result_int(context, entry.starts);
            break;
        case 3:
            sqlite3_result_int(context, entry.length);
            break;
        case 4:
            sqlite3_result_int64(context, entry.recno);
            break;
        default:
            sqlite3_result_null(context);
            break;
    }
    return SQLITE_OK;
}

int entriesRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
    *rowid = static_cast<sqlite3_int64>(reinterpret_cast<EntriesCursor*>(base)->at);
    return SQLITE_OK;
}

const sqlite3_module kEntriesModule = [] {
    sqlite3_module module{};
    module.xConnect = entriesConnect;  // no xCreate: a table-valued function only
    module.xBestIndex = entriesBestIndex;
    module.xDisconnect = entriesDisconnect;
    module.xOpen = entriesOpen;
    module.xClose = entriesClose;
    module.xFilter = entriesFilter;
    module.xNext = entriesNext;
    module.xEof = entriesEof;
    module.xColumn = entriesColumn;
    module.xRowid = entriesRowid;
    return module;
}();

}  // namespace

// Bytes above 0x7F stay as they are, so UTF-8 sequences remain whole and the text keeps its
// length.
std::string shortTextKey(const std::string& text) {
    std::string key = text;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

std::string entryPiece(const ShortTextEntry& entry) {
    std::string piece;
    for (int shift = 56; shift >= 0; shift -= 8) {
        char c = static_cast<char>((entry.gram >> shift) & 0xFF);
        // Zero is padding from pack; addPieces lets no piece with a zero byte through, so the
        // first one marks the end.
        if (c == '\0') {
            break;
        }
        piece.push_back(c);
    }
    return piece;
}

std::vector<ShortTextEntry> shortTextEntries(Db& db) {
    std::vector<Entry> entries;
    auto books = db.prepare("SELECT recno, title, author FROM books");
    while (books.step()) {
        addPieces(entries, books.getText(1), books.getInt(0), 0);
        addPieces(entries, books.getText(2), books.getInt(0), 1);
    }
    // Titles come before authors, then pieces in byte order. Within a piece, matches at the start
    // of a text lead, then shorter texts, and recno settles ties.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.column != b.column) {
            return a.column < b.column;
        }
        if (a.gram != b.gram) {
            return a.gram < b.gram;
        }
        if (a.starts != b.starts) {
            return a.starts > b.starts;
        }
        return a.length != b.length ? a.length < b.length : a.recno < b.recno;
    });
    return entries;
}

void insertShortTextEntries(Db& db, const std::vector<ShortTextEntry>& entries) {
    // Registered anew each time (that replaces the module of an earlier call); the statement is
    // not kept, so none refers to a module that is gone.
    if (sqlite3_create_module(db.handle(), "short_text_entries", &kEntriesModule, nullptr) != SQLITE_OK) {
        db.fail("registering short_text_entries");
    }
    // The callbacks read the caller's vector in place while the statement runs, so it must not
    // change or go away before run returns.
    db.prepareOnce(
          "INSERT INTO book_grams(col, gram, starts, len, recno) "
          "SELECT col, gram, starts, len, recno FROM short_text_entries(?1)")
        .bindPointer(1, const_cast<std::vector<Entry>*>(&entries), kEntriesPointer)
        .run();
}

void rebuildShortTextIndex(Db& db) {
    db.exec("DELETE FROM book_grams");
    insertShortTextEntries(db, shortTextEntries(db));
}

void ensureShortTextIndex(Db& db) {
    // True only with books present and no pieces, so an empty catalogue does not set off a
    // rebuild.
    auto empty = [&db] {
        auto probe =
            db.prepare("SELECT EXISTS(SELECT 1 FROM books) AND NOT EXISTS(SELECT 1 FROM book_grams)");
        probe.step();
        return probe.getInt(0) != 0;
    };
    if (!empty()) {
        return;
    }
    Transaction transaction(db);
    // Asked again inside the transaction, because another connection may have filled the index
    // after the first probe.
    if (empty()) {
        rebuildShortTextIndex(db);
    }
    transaction.commit();
}

}  // namespace service

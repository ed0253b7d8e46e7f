#include "service/ShortTextIndex.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace service {

namespace {

// One index entry, its piece packed big-endian into eight bytes (two characters of at most four
// bytes each) so that entries sort in the table's key order and insert as appends.
struct Entry {
    uint64_t gram;
    int64_t recno;
    int32_t length;
    uint8_t column;
    uint8_t starts;
};

uint64_t pack(std::string_view piece) {
    uint64_t packed = 0;
    for (size_t i = 0; i < 8; ++i) {
        packed = (packed << 8) | (i < piece.size() ? static_cast<unsigned char>(piece[i]) : 0);
    }
    return packed;
}

std::string unpack(uint64_t packed) {
    std::string piece;
    for (int shift = 56; shift >= 0; shift -= 8) {
        char c = static_cast<char>((packed >> shift) & 0xFF);
        if (c == '\0') {
            break;
        }
        piece.push_back(c);
    }
    return piece;
}

// Adds the distinct pieces of one text; a piece found at the start is marked so.
void addPieces(std::vector<Entry>& entries, const std::string& text, int64_t recno, uint8_t column) {
    std::string key = shortTextKey(text);
    std::vector<size_t> starts;  // byte offset of each character
    for (size_t i = 0; i < key.size(); ++i) {
        if ((static_cast<unsigned char>(key[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    starts.push_back(key.size());
    size_t characters = starts.size() - 1;
    size_t first = entries.size();
    for (size_t c = 0; c < characters; ++c) {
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
    std::sort(begin, entries.end(), [](const Entry& a, const Entry& b) {
        return a.gram != b.gram ? a.gram < b.gram : a.starts > b.starts;
    });
    entries.erase(
        std::unique(begin, entries.end(), [](const Entry& a, const Entry& b) { return a.gram == b.gram; }),
        entries.end());
}

}  // namespace

std::string shortTextKey(const std::string& text) {
    std::string key = text;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

void rebuildShortTextIndex(Db& db) {
    db.exec("DELETE FROM book_grams");
    std::vector<Entry> entries;
    auto books = db.prepare("SELECT recno, title, author FROM books");
    while (books.step()) {
        addPieces(entries, books.getText(1), books.getInt(0), 0);
        addPieces(entries, books.getText(2), books.getInt(0), 1);
    }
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
    auto insert =
        db.prepare("INSERT INTO book_grams(col, gram, starts, len, recno) VALUES(?1, ?2, ?3, ?4, ?5)");
    for (const Entry& entry : entries) {
        insert.bind(1, static_cast<int64_t>(entry.column))
            .bind(2, unpack(entry.gram))
            .bind(3, static_cast<int64_t>(entry.starts))
            .bind(4, static_cast<int64_t>(entry.length))
            .bind(5, entry.recno)
            .run();
    }
}

void ensureShortTextIndex(Db& db) {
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
    if (empty()) {
        rebuildShortTextIndex(db);
    }
    transaction.commit();
}

}  // namespace service

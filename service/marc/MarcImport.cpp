/*
 * Brings the books of a MARC file into the catalogue database: each record read is mapped to a
 * book, its copies are grouped into holdings rows, and the book is written only when it differs
 * from what is stored. Unreadable, unmappable or repeated records are counted, reported and passed
 * over. A map of the record numbers met so far serves both to spot repeats and, in a replacing
 * import, to choose which stored books go. The search indexes are rebuilt last, inside the same
 * transaction as the writes.
 */
#include "service/marc/MarcImport.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "service/ShortTextIndex.h"
#include "service/marc/MarcFields.h"
#include "service/marc/MarcReader.h"

namespace service::marc {

namespace {

// One row of the holdings table, in the columns an import sets.
struct HoldingRow {
    std::string callno, location, shelfName, library, shelfCode;
    int64_t count = 0;
    bool operator==(const HoldingRow&) const = default;
};

// Groups a book's copies into rows, in the order each group first appears. Three copies with equal
// call number, location and library, then one in another location, give two rows with counts 3 and
// 1. The order matters, because store() compares this list with the stored one position by
// position.
std::vector<HoldingRow> holdingRows(const MarcBook& book, const ShelfRanges& shelves) {
    std::vector<HoldingRow> rows;
    for (const MarcCopy& copy : book.copies) {
        const ShelfRange* shelf = shelves.find(copy.callNumber);
        HoldingRow row{copy.callNumber,
                       copy.location,
                       shelf != nullptr ? shelf->shelfName : "",
                       copy.library,
                       shelf != nullptr ? shelf->shelfCode : "",
                       1};
        // The shelf fields are not part of the key: they are looked up from the call number alone,
        // so equal call numbers bring equal shelves.
        auto same = std::find_if(rows.begin(), rows.end(), [&row](const HoldingRow& other) {
            return std::tie(other.callno, other.location, other.library) ==
                   std::tie(row.callno, row.location, row.library);
        });
        if (same != rows.end()) {
            ++same->count;
        } else {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// sameBook() reads these as columns 0 to 10 and the INSERT pairs them with ?2 to ?12. Moving a
// column here means changing sameBook(), bindBook() and the numbers in the UPDATE as well.
constexpr const char* kBookColumns =
    "title, author, classno, isbn, page, price, publisher, pubdate, subject, booktype, summary";

class CatalogueWriter {
public:
    explicit CatalogueWriter(Db& db) : db_(db) {}

    enum class Outcome { Added, Updated, Unchanged };

    Outcome store(const MarcBook& book, const std::vector<HoldingRow>& holdings) {
        bool exists = false;
        bool same = false;
        {
            // The block ends this statement's life before the same row is written below.
            // sameBook() runs only if step() found a row, as there is nothing to read otherwise.
            auto stored = db_.prepare(std::string("SELECT ") + kBookColumns + " FROM books WHERE recno = ?1");
            stored.bind(1, book.recno);
            exists = stored.step();
            same = exists && sameBook(stored, book);
        }
        if (same && storedHoldings(book.recno) == holdings) {
            return Outcome::Unchanged;
        }
        if (exists) {
            bindBook(
                db_.prepare("UPDATE books SET title = ?2, author = ?3, classno = ?4, isbn = ?5, page = ?6, "
                            "price = ?7, publisher = ?8, pubdate = ?9, subject = ?10, booktype = ?11, "
                            "summary = ?12 WHERE recno = ?1"),
                book)
                .run();
        } else {
            bindBook(
                db_.prepare(
                    std::string("INSERT INTO books(recno, ") + kBookColumns +
                    ", cover, catalog, preview) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,'','','')"),
                book)
                .run();
        }
        // Holdings are replaced as a whole, not matched row by row, so a state or count edited
        // since the last import goes back to the imported values.
        db_.prepare("DELETE FROM holdings WHERE recno = ?1").bind(1, book.recno).run();
        // ?7 stands twice, so book_count and lib_count start equal; storedHoldings() relies on
        // that, and on state 1 and volnum 0, to recognise an unedited row.
        auto insert = db_.prepare(
            "INSERT INTO holdings(recno, state, callno, curlocal_name, shelfno_name, curlib_name, volnum, "
            "shelfno, book_count, navigate_status, lib_count) VALUES(?1, 1, ?2, ?3, ?4, ?5, 0, ?6, ?7, ?8, "
            "?7)");
        for (const HoldingRow& row : holdings) {
            insert.bind(1, book.recno)
                .bind(2, row.callno)
                .bind(3, row.location)
                .bind(4, row.shelfName)
                .bind(5, row.library)
                .bind(6, row.shelfCode)
                .bind(7, row.count)
                .bind(8, row.shelfCode.empty() ? 0 : 1)
                .run();
        }
        return exists ? Outcome::Updated : Outcome::Added;
    }

    // Removes every book whose record number is not among `kept`; returns how many.
    size_t removeOthers(const std::map<int64_t, std::string>& kept) {
        // The numbers are gathered first, so that no row is deleted from books while the SELECT is
        // still stepping through it.
        std::vector<int64_t> gone;
        auto all = db_.prepare("SELECT recno FROM books");
        while (all.step()) {
            if (!kept.contains(all.getInt(0))) {
                gone.push_back(all.getInt(0));
            }
        }
        for (int64_t recno : gone) {
            db_.prepare("DELETE FROM holdings WHERE recno = ?1").bind(1, recno).run();
            db_.prepare("DELETE FROM books WHERE recno = ?1").bind(1, recno).run();
        }
        return gone.size();
    }

    // The search indexes follow the books table once the books are in.
    void reindex() {
        // 'rebuild' makes the full-text index anew from its content, so it has to follow the last
        // write to books.
        db_.exec("INSERT INTO books_fts(books_fts) VALUES('rebuild')");
        rebuildShortTextIndex(db_);
    }

private:
    // Serves both the UPDATE and the INSERT, which number their parameters alike.
    static Statement bindBook(Statement statement, const MarcBook& book) {
        statement.bind(1, book.recno)
            .bind(2, book.title)
            .bind(3, book.author)
            .bind(4, book.classno)
            .bind(5, book.isbn)
            .bind(6, book.page)
            .bind(7, book.price)
            .bind(8, book.publisher)
            .bind(9, book.pubdate)
            .bind(10, book.subject)
            .bind(11, book.booktype)
            .bind(12, book.summary);
        return statement;
    }

    static bool sameBook(const Statement& row, const MarcBook& book) {
        return row.getText(0) == book.title && row.getText(1) == book.author &&
               row.getText(2) == book.classno && row.getText(3) == book.isbn && row.getInt(4) == book.page &&
               row.getInt(5) == book.price && row.getText(6) == book.publisher &&
               row.getText(7) == book.pubdate && row.getText(8) == book.subject &&
               row.getText(9) == book.booktype && row.getText(10) == book.summary;
    }

    // Reads the holdings back in the form holdingRows() gives. An edited row gets count -1, which
    // no imported row can have, as their counts start at 1. With book_count 3 and lib_count 2, for
    // example, the lists differ and store() rewrites the book.
    std::vector<HoldingRow> storedHoldings(int64_t recno) {
        auto rows = db_.prepare(
            "SELECT callno, curlocal_name, shelfno_name, curlib_name, shelfno, book_count, state, volnum, "
            "navigate_status, lib_count FROM holdings WHERE recno = ?1 ORDER BY id");
        rows.bind(1, recno);
        std::vector<HoldingRow> found;
        while (rows.step()) {
            // A holding edited since (copies lent, state) is not what the file gives.
            bool asImported = rows.getInt(6) == 1 && rows.getInt(7) == 0 &&
                              rows.getInt(8) == (rows.getText(4).empty() ? 0 : 1) &&
                              rows.getInt(9) == rows.getInt(5);
            found.push_back({rows.getText(0), rows.getText(1), rows.getText(2), rows.getText(3),
                             rows.getText(4), asImported ? rows.getInt(5) : -1});
        }
        return found;
    }

    Db& db_;
};

}  // namespace

MarcImportSummary importMarc(Db& db, const MarcImportOptions& options, const MarcImportEvents& events) {
    MarcImportSummary summary;
    std::optional<MarcReader> reader;
    try {
        reader.emplace(options.file, options.format);
    } catch (const MarcFileError& error) {
        throw MarcImportError(error.what());
    }
    auto skip = [&](const std::string& position, const std::string& fault) {
        ++summary.skipped;
        if (events.skipped) {
            events.skipped(position, fault);
        }
    };
    // Opened only once the reader exists, so a file that cannot be opened never starts a
    // transaction. An exception from here on bypasses the commit() at the end.
    Transaction transaction(db);
    CatalogueWriter writer(db);
    std::map<int64_t, std::string> seen;  // record number -> where it first stood
    while (true) {
        std::optional<MarcReadItem> item;
        try {
            item = reader->next();
        } catch (const MarcFileError& error) {
            throw MarcImportError(std::string(error.what()) + "; nothing was imported");
        }
        if (!item) {
            break;
        }
        ++summary.records;
        if (!item->record) {
            skip(item->position, item->fault);
        } else if (MappedBook mapped = mapRecord(*item->record); !mapped.fault.empty()) {
            skip(item->position, mapped.fault);
        } else if (auto [first, fresh] = seen.emplace(mapped.book.recno, item->position); !fresh) {
            // emplace() keeps the entry already there, so the earlier record wins: if number 42
            // stands in record 3 and again in record 9, record 9 is skipped and the message names
            // record 3.
            skip(item->position, "record number " + std::to_string(mapped.book.recno) +
                                     " was already read in " + first->second);
        } else {
            std::vector<HoldingRow> holdings = holdingRows(mapped.book, options.shelves);
            switch (writer.store(mapped.book, holdings)) {
                case CatalogueWriter::Outcome::Added:
                    ++summary.added;
                    break;
                case CatalogueWriter::Outcome::Updated:
                    ++summary.updated;
                    break;
                case CatalogueWriter::Outcome::Unchanged:
                    ++summary.unchanged;
                    break;
            }
            // Unchanged books count here too: these two figures describe the file, not the rows
            // written.
            summary.holdings += holdings.size();
            summary.withoutShelf += static_cast<size_t>(
                std::count_if(holdings.begin(), holdings.end(),
                              [](const HoldingRow& row) { return row.shelfCode.empty(); }));
        }
        if (events.progress) {
            events.progress(reader->bytesRead(), reader->bytesTotal(), summary.records);
        }
    }
    if (options.replace) {
        // With `seen` empty, removeOthers() would delete every stored book, so the import ends
        // here instead.
        if (seen.empty()) {
            throw MarcImportError(options.file.string() +
                                  " holds no book that can be imported; the catalogue is left as it was");
        }
        summary.removed = writer.removeOthers(seen);
    }
    // Unchanged books and skipped records give the indexes nothing new, so a repeated import is
    // spared the rebuild.
    if (summary.added + summary.updated + summary.removed > 0) {
        writer.reindex();
    }
    transaction.commit();
    return summary;
}

}  // namespace service::marc

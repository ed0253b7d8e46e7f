#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/BookJson.h"
#include "ui/ButtonStates.h"

namespace engine {
class Component;
}

// The details request body.
struct DetailJson {
    int64_t bookrecno = 0;
    SG_JSON_FIELDS(DetailJson, bookrecno)
};

// The catalogue's client of the service and the state its screens hand to each other: the search
// text and type for the results window, the book being opened, the hot list and the history.
// Requests run on the owner component and die with it. No instances; reset() for tests.
class RetrieveUtil {
public:
    RetrieveUtil() = delete;

    // The search request body.
    struct SearchJson {
        int32_t pageNum = 1;
        int32_t pageSize = 100;
        std::string searchWord;
        std::string searchWay;
        SG_JSON_FIELDS(SearchJson, pageNum, pageSize, searchWord, searchWay)
    };

    using BooksHandler = std::function<void(const std::vector<BookItemJson>&)>;
    using BookHandler = std::function<void(const std::optional<BookItemJson>&)>;

    static inline std::string strSearchInfo;
    static inline SearchEnum searchEnum = SearchEnum::Author;
    static inline std::optional<BookItemJson> currentBookJson;
    static inline std::vector<HistoryItemV2> history;

    // "title", "author", "isbn", "bookClass"; "" for any other value.
    static std::string searchType(SearchEnum type);
    // The type `key` was last searched under, by the first history entry with exactly that word;
    // Title when there is none.
    static SearchEnum getSearchEnum(const std::string& key);

    // First page (100 hits) of a search; the callback gets the hits, an empty list on a failed
    // transfer. A reply that does not decode is logged ("e:") and also gives an empty list.
    static void searchBooks(engine::Component* owner, const std::string& text, SearchEnum type,
                            BooksHandler callback);
    // Details of record `recno` (`isbn` is not sent); the callback gets none on failure.
    static void BookDetail(engine::Component* owner, const std::string& isbn, int64_t recno, BookHandler callback);
    // Refreshes hotJson, then runs `action`; a failed or undecodable reply changes nothing.
    static void UpdateHotList(engine::Component* owner, std::function<void()> action);
    // Refreshes history (only from a reply with code 200), then runs `action`.
    static void UpdateHistoryList(engine::Component* owner, std::function<void()> action);
    // Deletes the whole history on the service; `done` runs after a successful transfer.
    static void DeleteAllHistory(engine::Component* owner, std::function<void()> done);

    static const std::optional<HotJson>& hotJson() { return hotJson_; }

    // A record number as the details request takes it: a decimal integer, else none.
    static std::optional<int64_t> parseRecno(std::string_view text);

    static void reset();

private:
    static inline std::optional<HotJson> hotJson_;
};

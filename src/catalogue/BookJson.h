#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/ResponseJson.h"
#include "platform/JsonRecord.h"

// The catalogue's wire records, fields in the service's key order.

// One holding location of a book.
struct BookHoldJson {
    int32_t state = 0;
    std::string callno;
    std::string curlocalName;
    std::string shelfnoName;
    std::string curlibName;
    int32_t volnum = 0;
    std::string shelfno;  // region prefix, digit part, two-character suffix
    int32_t bookCount = 0;
    int32_t navigateStatus = 0;  // 0: cannot be navigated to
    int32_t libCount = 0;
    SG_JSON_FIELDS(BookHoldJson, state, callno, curlocalName, shelfnoName, curlibName, volnum, shelfno, bookCount,
                   navigateStatus, libCount)
};

// One book: a search hit (no holdings) or a details reply (with holdings).
struct BookItemJson {
    std::string bookrecno;
    std::string title;
    std::string author;
    std::string classno;
    std::string isbn;
    int32_t page = 0;
    int32_t price = 0;
    std::string publisher;
    std::string pubdate;
    std::string subject;
    std::string booktype;
    std::string bookCover;
    std::string catalog;
    std::string summary;
    std::string previewContent;
    std::vector<BookHoldJson> holdings;
    int32_t holdingsNum = 0;
    SG_JSON_FIELDS(BookItemJson, bookrecno, title, author, classno, isbn, page, price, publisher, pubdate, subject,
                   booktype, bookCover, catalog, summary, previewContent, holdings, holdingsNum)
};

struct BookList {
    std::vector<BookItemJson> content;
    SG_JSON_FIELDS(BookList, content)
};

struct SearchResponseJson : ResponseJson {
    BookList data;
    SG_JSON_FIELDS(SearchResponseJson, code, msg, data)
};

// The details reply's `data` may be absent or null: RetrieveUtil reads it apart.
struct DetailResponseJson : ResponseJson {
    BookItemJson data;
    SG_JSON_FIELDS(DetailResponseJson, code, msg, data)
};

struct HotItemJson {
    int32_t count = 0;
    std::string searchKey;
    SG_JSON_FIELDS(HotItemJson, count, searchKey)
};

struct HotJson : ResponseJson {
    std::vector<HotItemJson> data;
    SG_JSON_FIELDS(HotJson, code, msg, data)
};

struct HistoryItemV2 {
    std::string searchWay;
    std::string searchWord;
    SG_JSON_FIELDS(HistoryItemV2, searchWay, searchWord)
};

struct HistoryJsonRespV2 : ResponseJson {
    std::vector<HistoryItemV2> data;
    SG_JSON_FIELDS(HistoryJsonRespV2, code, msg, data)
};

// The classification classes: the description of each letter, empty when there is no such class.
struct ClassNoJson {
    std::string A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
    SG_JSON_FIELDS(ClassNoJson, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z)
};

struct ClassNoResp : ResponseJson {
    ClassNoJson data;
    SG_JSON_FIELDS(ClassNoResp, code, msg, data)
};

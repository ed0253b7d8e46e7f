/*
 * Sends the catalogue's requests and holds the search state that the screens share. Each request
 * posts JSON and handles the reply in a callback, where decoding errors are caught and logged so
 * that they do not reach the caller. Searches and details hand their result to the callback and
 * report failure as an empty one. The hot list and the history are stored here instead, and the
 * caller's action is the signal to read them. Callers set the search text and type before they
 * open the results window.
 */
#include "catalogue/RetrieveUtil.h"

#include <charconv>

#include "engine/RunState.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "platform/Log.h"

namespace {

using Outcome = HttpRequest::ResponseEnum;

// Initialising this constant registers reset at program start; the value itself is not read here.
const bool kForgetsWithTheRun = engine::addRunStateReset(&RetrieveUtil::reset);

}  // namespace

// These words go to the service as searchWay, and getSearchEnum turns the same words back into
// types, so both must change together. A type not listed gives an empty string.
std::string RetrieveUtil::searchType(SearchEnum type) {
    switch (type) {
        case SearchEnum::Title:
            return "title";
        case SearchEnum::Author:
            return "author";
        case SearchEnum::ISBN:
            return "isbn";
        case SearchEnum::Type:
            return "bookClass";
    }
    return "";
}

SearchEnum RetrieveUtil::getSearchEnum(const std::string& key) {
    for (const HistoryItemV2& item : history) {
        // The match is exact and the first entry wins: with "sea" stored as author and further
        // down as title, the result is Author. An unknown searchWay counts as a title search, as
        // does a text that is not in the history.
        if (item.searchWord != key)
            continue;
        if (item.searchWay == "isbn")
            return SearchEnum::ISBN;
        if (item.searchWay == "author")
            return SearchEnum::Author;
        if (item.searchWay == "bookClass")
            return SearchEnum::Type;
        return SearchEnum::Title;
    }
    return SearchEnum::Title;
}

void RetrieveUtil::searchBooks(engine::Component* owner, const std::string& text, SearchEnum type,
                               BooksHandler callback) {
    SearchJson body;
    body.searchWord = text;
    body.searchWay = searchType(type);
    HttpRequest::PostJson(owner, HttpRequest::header(), UrlUtil::urlBookSearch(), body,
                          [callback = std::move(callback)](Outcome outcome, const std::string& reply) {
                              // Stays empty when the request fails or the reply cannot be decoded,
                              // so the callback cannot tell these cases from a search without
                              // hits.
                              std::vector<BookItemJson> hits;
                              if (outcome == Outcome::Success) {
                                  try {
                                      hits = platform::readJson<SearchResponseJson>(reply).data.content;
                                  } catch (const std::exception& e) {
                                      platform::Log::error(std::string("e:") + e.what());
                                  }
                              }
                              if (callback)
                                  callback(hits);
                          });
}

// The record number alone selects the book; the ISBN is accepted but not sent. The callback gets
// none when the request fails, the reply cannot be decoded or it carries no book.
void RetrieveUtil::BookDetail(engine::Component* owner, const std::string& /*isbn*/, int64_t recno,
                              BookHandler callback) {
    DetailJson body;
    body.bookrecno = recno;
    HttpRequest::PostJson(owner, HttpRequest::header(), UrlUtil::urlBookInfoV3(), body,
                          [callback = std::move(callback)](Outcome outcome, const std::string& reply) {
                              std::optional<BookItemJson> book;
                              if (outcome == Outcome::Success) {
                                  platform::Log::info("BookDetail result:" + reply);
                                  try {
                                      const auto json = platform::parseJson(reply);
                                      // Only an object is decoded. A missing or null data leaves
                                      // the book as none without an error in the log, and the test
                                      // against end() must come before data is dereferenced.
                                      if (auto data = json.find("data"); data != json.end() && data->is_object())
                                          book = platform::fromJson<BookItemJson>(*data);
                                  } catch (const std::exception& e) {
                                      platform::Log::error(std::string("e:") + e.what());
                                  }
                              }
                              if (callback)
                                  callback(book);
                          });
}

void RetrieveUtil::UpdateHotList(engine::Component* owner, std::function<void()> action) {
    HttpRequest::PostJson(owner, HttpRequest::header(), UrlUtil::urlHot(), "",
                          [action = std::move(action)](Outcome outcome, const std::string& reply) {
                              if (outcome != Outcome::Success)
                                  return;
                              try {
                                  // Replaced only after the whole reply has been decoded. On any
                                  // failure the earlier list stays and the action is not run.
                                  hotJson_ = platform::readJson<HotJson>(reply);
                              } catch (const std::exception& e) {
                                  platform::Log::error(std::string("e:") + e.what());
                                  return;
                              }
                              if (action)
                                  action();
                          });
}

void RetrieveUtil::UpdateHistoryList(engine::Component* owner, std::function<void()> action) {
    // Asks for one page of ten entries.
    HttpRequest::PostJson(owner, HttpRequest::header(), UrlUtil::urlHistory(), "{\"pageSize\":10}",
                          [action = std::move(action)](Outcome outcome, const std::string& reply) {
                              if (outcome != Outcome::Success)
                                  return;
                              try {
                                  HistoryJsonRespV2 decoded = platform::readJson<HistoryJsonRespV2>(reply);
                                  // A decoded reply with another code keeps the earlier history,
                                  // yet the action still runs, so MainScreen then rebuilds its
                                  // chips from the old entries.
                                  if (decoded.code == 200)
                                      history = std::move(decoded.data);
                              } catch (const std::exception& e) {
                                  platform::Log::error(std::string("e:") + e.what());
                                  return;
                              }
                              if (action)
                                  action();
                          });
}

// Leaves the local history alone: the caller clears it in done, as MainScreen does. After a
// failure done is not called, so the caller hears nothing.
void RetrieveUtil::DeleteAllHistory(engine::Component* owner, std::function<void()> done) {
    HttpRequest::PostJson(owner, HttpRequest::header(), UrlUtil::urlDelHistoryAll(), "",
                          [done = std::move(done)](Outcome outcome, const std::string&) {
                              if (outcome == Outcome::Success && done)
                                  done();
                          });
}

std::optional<int64_t> RetrieveUtil::parseRecno(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "1203" gives 1203, while "12a" stops at the letter and
    // gives none. Empty text, a leading space or plus sign, and values beyond 64 bits, such as
    // 9223372036854775808, also give none. A leading minus is accepted.
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Puts all the shared search state back at once, so no text, book or list is carried over. Until
// the next successful UpdateHotList, hotJson is none and MainScreen's RebuildHot does nothing.
void RetrieveUtil::reset() {
    strSearchInfo.clear();
    searchEnum = SearchEnum::Author;
    currentBookJson.reset();
    history.clear();
    hotJson_.reset();
}

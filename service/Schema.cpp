/*
 * Defines the tables of the service's two stores and offers the checks made on them. createSchema
 * has to come first, on a connection that has a database attached under the name activity, because
 * the other two functions query tables it creates. The CREATE statements apply only to what is
 * missing, so running them on a filled store keeps its data. For the same reason, a column added
 * to a definition here does not reach a table that already exists.
 */
#include "service/Schema.h"

namespace service {

namespace {

// The main store. books_fts keeps only an index and reads its texts from books, so a change to
// books does not show in searches until the index is updated or rebuilt. A trigram index cannot
// match fewer than three characters, hence book_grams: for one piece, its key lists the texts that
// open with it first, and shorter texts before longer ones within each group. The cascade from
// books to holdings works only on connections where SQLite's foreign keys are switched on.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS users(
  id INTEGER PRIMARY KEY,
  app_user_uid TEXT NOT NULL UNIQUE,
  user_name TEXT NOT NULL DEFAULT '',
  open_id TEXT NOT NULL DEFAULT '',
  rd_id TEXT NOT NULL DEFAULT '',
  head_img TEXT NOT NULL DEFAULT '',
  sex TEXT NOT NULL DEFAULT '',
  city TEXT NOT NULL DEFAULT '',
  province TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  user_source TEXT NOT NULL DEFAULT '',
  created_ms INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS books(
  recno INTEGER PRIMARY KEY,
  title TEXT NOT NULL, author TEXT NOT NULL, classno TEXT NOT NULL, isbn TEXT NOT NULL,
  page INTEGER NOT NULL, price INTEGER NOT NULL, publisher TEXT NOT NULL, pubdate TEXT NOT NULL,
  subject TEXT NOT NULL, booktype TEXT NOT NULL, cover TEXT NOT NULL, catalog TEXT NOT NULL,
  summary TEXT NOT NULL, preview TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS books_isbn ON books(isbn);
CREATE INDEX IF NOT EXISTS books_classno ON books(classno);
-- Texts too short for the trigram index: the one- and two-character pieces of the lower-cased
-- title (col 0) and author (col 1) of every book; `starts` when the piece opens the text, `len`
-- the text's length in characters, so that the best matches come first straight from the key.
CREATE TABLE IF NOT EXISTS book_grams(
  col INTEGER NOT NULL, gram TEXT NOT NULL, starts INTEGER NOT NULL, len INTEGER NOT NULL,
  recno INTEGER NOT NULL, PRIMARY KEY(col, gram, starts DESC, len, recno)) WITHOUT ROWID;
-- Older stores scanned these for short texts.
DROP INDEX IF EXISTS books_title;
DROP INDEX IF EXISTS books_author;
CREATE VIRTUAL TABLE IF NOT EXISTS books_fts USING fts5(
  title, author, content='books', content_rowid='recno', tokenize='trigram');

CREATE TABLE IF NOT EXISTS holdings(
  id INTEGER PRIMARY KEY,
  recno INTEGER NOT NULL REFERENCES books(recno) ON DELETE CASCADE,
  state INTEGER NOT NULL, callno TEXT NOT NULL, curlocal_name TEXT NOT NULL,
  shelfno_name TEXT NOT NULL, curlib_name TEXT NOT NULL, volnum INTEGER NOT NULL,
  shelfno TEXT NOT NULL, book_count INTEGER NOT NULL, navigate_status INTEGER NOT NULL,
  lib_count INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS holdings_recno ON holdings(recno);

CREATE TABLE IF NOT EXISTS classes(letter TEXT PRIMARY KEY, description TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS categories(
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, icon TEXT NOT NULL,
  img TEXT NOT NULL, region_uid TEXT NOT NULL, floor TEXT NOT NULL, introduction TEXT NOT NULL,
  status TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS places(
  id INTEGER PRIMARY KEY, region_uid TEXT NOT NULL UNIQUE, name TEXT NOT NULL, floor TEXT NOT NULL,
  type TEXT NOT NULL, introduction TEXT NOT NULL, img TEXT NOT NULL, status TEXT NOT NULL,
  category_id INTEGER NOT NULL REFERENCES categories(id));
CREATE INDEX IF NOT EXISTS places_category ON places(category_id);

CREATE TABLE IF NOT EXISTS notices(
  id INTEGER PRIMARY KEY, notice_type TEXT NOT NULL, message TEXT NOT NULL,
  app_user INTEGER NOT NULL, release_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS notices_user ON notices(app_user);

CREATE TABLE IF NOT EXISTS feedback(
  id INTEGER PRIMARY KEY, app_user INTEGER NOT NULL, message TEXT NOT NULL, img_path TEXT NOT NULL,
  at_ms INTEGER NOT NULL, reply_notice INTEGER);

CREATE TABLE IF NOT EXISTS manual(id INTEGER PRIMARY KEY, title TEXT NOT NULL, content TEXT NOT NULL);
)sql";

// What users do (searches, views, positions, navigations, openings): written on nearly every
// request, so it lives in its own file, and its writes leave the catalogue's page caches valid.
constexpr const char* kActivitySchema = R"sql(
CREATE TABLE IF NOT EXISTS activity.book_searches(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, search_way TEXT NOT NULL,
  search_word TEXT NOT NULL, hits INTEGER NOT NULL, in_history INTEGER NOT NULL, at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS activity.book_searches_user ON book_searches(user_id, in_history, id);
CREATE INDEX IF NOT EXISTS activity.book_searches_word ON book_searches(search_word);

CREATE TABLE IF NOT EXISTS activity.place_searches(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, name TEXT NOT NULL, area_type TEXT NOT NULL,
  in_history INTEGER NOT NULL, at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS activity.place_searches_user ON place_searches(user_id, in_history, id);

CREATE TABLE IF NOT EXISTS activity.place_views(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, region_uid TEXT NOT NULL, geo_id TEXT NOT NULL,
  area_type TEXT NOT NULL, at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS activity.place_views_user ON place_views(user_id);

CREATE TABLE IF NOT EXISTS activity.positions(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, x TEXT NOT NULL, y TEXT NOT NULL,
  floor INTEGER NOT NULL, at_ms INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS activity.navigations(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, origin TEXT NOT NULL, destination TEXT NOT NULL,
  distance REAL NOT NULL, consume_time INTEGER NOT NULL, navigation_type TEXT NOT NULL,
  floor INTEGER NOT NULL, at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS activity.navigations_user ON navigations(user_id);

CREATE TABLE IF NOT EXISTS activity.app_events(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, kind TEXT NOT NULL, at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS activity.app_events_user ON app_events(user_id, at_ms);

-- Running counts behind the popular lists (searches with hits; place searches that name a place),
-- so that those lists never scan the whole search history.
CREATE TABLE IF NOT EXISTS activity.book_search_counts(
  search_word TEXT PRIMARY KEY, n INTEGER NOT NULL, latest INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS activity.book_search_counts_rank ON book_search_counts(n DESC, latest DESC);
CREATE TABLE IF NOT EXISTS activity.place_search_counts(
  name TEXT PRIMARY KEY, n INTEGER NOT NULL, latest INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS activity.place_search_counts_rank ON place_search_counts(n DESC, latest DESC);

CREATE TABLE IF NOT EXISTS activity.notice_reads(
  user_id INTEGER NOT NULL, notice_id INTEGER NOT NULL, PRIMARY KEY(user_id, notice_id));
)sql";

}  // namespace

void createSchema(Db& db) {
    db.exec(kSchema);
    // The prefix on each name sends the table or index to the attached file, and SQLite refuses it
    // when no database of that name is attached. In CREATE INDEX the prefix belongs to the index
    // name; the table after ON stands without one and is looked up in the same database.
    db.exec(kActivitySchema);
}

// Rebuilds each count table from the logged searches, but only while that table is empty, so
// repeated calls do not count anything twice. The table names need no prefix, because the main
// schema has no tables of these names and SQLite then looks in the attached database.
void ensureSearchCounts(Db& db) {
    // One transaction covers both tables, so the two sets of counts are committed together.
    Transaction transaction(db);
    // Only searches with hits count. A word logged in rows 4, 9 and 12 becomes n 3, latest 12. The
    // inner check does not depend on the row, so SQLite evaluates it once and the rows added here
    // do not stop the statement halfway.
    db.exec(
        "INSERT INTO book_search_counts(search_word, n, latest) "
        "SELECT search_word, count(*), max(id) FROM book_searches WHERE hits > 0 "
        "AND NOT EXISTS(SELECT 1 FROM book_search_counts) GROUP BY search_word");
    // This must follow the rule of searchLog in the place operations, which leaves the area type
    // empty for a text that names no place and stores the id of the newest search row as latest.
    // Otherwise, rebuilt and running counts would rank differently.
    db.exec(
        "INSERT INTO place_search_counts(name, n, latest) "
        "SELECT name, count(*), max(id) FROM place_searches WHERE area_type != '' "
        "AND NOT EXISTS(SELECT 1 FROM place_search_counts) GROUP BY name");
    transaction.commit();
}

bool isSeeded(Db& db) {
    // The presence of the key is the whole answer; its value, the seed directory, is not looked
    // at. importSeed writes the key in the same transaction as the data, so it appears only
    // together with a complete import. The meta table must already exist.
    auto stmt = db.prepare("SELECT value FROM meta WHERE key = 'seeded'");
    return stmt.step();
}

}  // namespace service

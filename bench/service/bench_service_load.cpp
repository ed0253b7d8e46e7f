// Load figures of the book search operation on a 100,000-book catalogue, 16 concurrent keep-alive
// connections on loopback. Each search kind is measured three ways in one run: the service's
// search with its activity write, the same service keeping no activity (the search alone), and the
// same SQL run raw on SQLite by as many threads (prepared statements, every column of every row
// read, no JSON). Every reply is checked against the rows SQLite gives, not only its status.
// Before that: the seeding of the store, and the short-text index's bulk build beside inserting
// its rows one at a time.
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LoadClient.h"
#include "LoadRun.h"
#include "WrkRun.h"
#include "service/AppService.h"
#include "service/BookSearch.h"
#include "service/ServiceLog.h"
#include "service/ShortTextIndex.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
using servicebench::LoadFigures;

// Used both by the services and by expectedHits, since cover links in the replies are built from
// it and are compared.
constexpr const char* kPublicUrl = "http://library.example";
// Slices of each search figure (see Bench::measure).
constexpr int kSlices = 3;

// One kind of search. The way drives the direct query and wayText names the same way in the
// request body, so the two must agree.
struct Scenario {
    std::string name;
    service::BookSearchWay way;
    std::string wayText;
    std::vector<std::string> words;
};

// Defaults that main's flags replace. The seconds are the time for one figure over all its slices.
struct Options {
    size_t books = 100000;
    size_t connections = 16;
    double seconds = 1.5;
};

double secondsSince(Clock::time_point began) {
    return std::chrono::duration<double>(Clock::now() - began).count();
}

// Page 1 of 100 rows, the same page that expectedHits and readRaw ask for; change all three
// together.
std::string searchBody(const std::string& word, const std::string& way) {
    return Json({{"pageNum", 1}, {"pageSize", 100}, {"searchWord", word}, {"searchWay", way}}).dump();
}

// The reply's book records as the bench reads them from SQLite itself, column by column.
Json expectedHits(service::Db& db, const Scenario& scenario, const std::string& word) {
    // Needed only for pictureUrl, which makes the cover links as the service does.
    service::ServiceShared shared;
    shared.publicUrl = kPublicUrl;
    Json books = Json::array();
    auto hits = service::prepareSearch(db, scenario.way, word, {1, 100});
    // An empty handle from prepareSearch counts as a search without hits.
    while (hits && hits->step()) {
        Json book = Json::object();
        // The reply carries the record number as a string, while page and price are numbers. Json
        // comparison tells these apart, and ordered_json also compares key order, so fields are
        // added in the order of the reply.
        book["bookrecno"] = std::to_string(hits->getInt(0));
        const char* texts[] = {"title", "author", "classno", "isbn"};
        // Columns are read by position, here 1 to 4 and further down 7 to 10, so this follows the
        // column order of the query in prepareSearch.
        for (int i = 0; i < 4; ++i) {
            book[texts[i]] = hits->getText(1 + i);
        }
        book["page"] = hits->getInt(5);
        book["price"] = hits->getInt(6);
        const char* more[] = {"publisher", "pubdate", "subject", "booktype"};
        for (int i = 0; i < 4; ++i) {
            book[more[i]] = hits->getText(7 + i);
        }
        book["bookCover"] = shared.pictureUrl(hits->getText(11));
        book["catalog"] = hits->getText(12);
        book["summary"] = hits->getText(13);
        book["previewContent"] = hits->getText(14);
        book["holdingsNum"] = hits->getInt(15);
        books.push_back(std::move(book));
    }
    return books;
}

// What the raw run checks of each search: number of rows and the sum of their record numbers.
struct RowCheck {
    size_t rows = 0;
    int64_t recnoSum = 0;
    bool operator==(const RowCheck&) const = default;
};

// Runs a search raw: steps through its rows and reads every column, as a reply would need them.
RowCheck readRaw(service::Db& db, const Scenario& scenario, const std::string& word) {
    RowCheck check;
    // Collects something from each column, so that the reads have a result that is used.
    size_t bytes = 0;
    auto hits = service::prepareSearch(db, scenario.way, word, {1, 100});
    while (hits && hits->step()) {
        ++check.rows;
        check.recnoSum += hits->getInt(0);
        for (int column : {5, 6, 15}) {
            bytes += static_cast<size_t>(hits->getInt(column) & 1);
        }
        for (int column : {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14}) {
            bytes += hits->textView(column).size();
        }
    }
    // The bytes read count as work done; a search of no bytes at all would be a fault.
    return check.rows > 0 && bytes == 0 ? RowCheck{} : check;
}

// Holds the store, the two services and the expected results for one benchmark run. The steps
// depend on each other: seedStore sets db_, startServices needs it and fills users_, and the
// measuring methods need both. Before a scenario is timed, checkResults must have filled the two
// expected maps for it, because the load threads compare against them.
class Bench {
public:
    Bench(Options options, std::filesystem::path dir) : options_(options), dir_(std::move(dir)) {}
    int run();

private:
    void seedStore();
    void compareIndexBuilds();
    void startServices();
    bool checkResults(const Scenario& scenario);
    LoadFigures runEndpoint(service::AppService& app, const Scenario& scenario, size_t connections,
                            double seconds);
    LoadFigures runRaw(const Scenario& scenario, size_t connections, double seconds);
    void measureRoundTrip();
    void measure(const Scenario& scenario);
    void measureScaling(const Scenario& scenario);

    Options options_;
    std::filesystem::path dir_;
    std::filesystem::path db_;
    std::unique_ptr<service::AppService> withWrite_;
    std::unique_ptr<service::AppService> withoutWrite_;
    // One user for each connection, so that concurrent searches write their activity under
    // different users.
    std::vector<int64_t> users_;
    // The checked reply body of each search word of the scenario being measured.
    std::map<std::string, std::string> expectedBody_;
    std::map<std::string, RowCheck> expectedRows_;
    // Counts failed steps, not failed requests; anything above 0 makes run return 1.
    int failures_ = 0;
};

void Bench::seedStore() {
    auto began = Clock::now();
    // The generator's normal output is dropped, while its error messages still reach the terminal.
    std::string generate = std::string("python3 ") + SG_SOURCE_DIR + "/tools/catalogue/gen_catalogue.py --books " +
                           std::to_string(options_.books) + " --out " + (dir_ / "seed").string() + " > /dev/null";
    if (std::system(generate.c_str()) != 0) {
        throw std::runtime_error("the catalogue generator failed: " + generate);
    }
    std::printf("generated %zu books in %.1f s\n", options_.books, secondsSince(began));
    db_ = dir_ / "load.db";
    // Restarted so that generating the books is not counted as seeding.
    began = Clock::now();
    service::prepareStore(db_, dir_ / "seed");
    std::printf("seeded the store (books, holdings, both text indexes) in %.1f s\n", secondsSince(began));
}

// An order-sensitive digest of the whole short-text index.
uint64_t indexDigest(service::Db& db) {
    uint64_t digest = 1469598103934665603ull;
    // The multiplication between values makes position count: the same values in another order
    // give another digest.
    auto mix = [&](uint64_t value) { digest = (digest ^ value) * 1099511628211ull; };
    auto rows = db.prepare("SELECT col, gram, starts, len, recno FROM book_grams");
    while (rows.step()) {
        for (int column : {0, 2, 3, 4}) {
            mix(static_cast<uint64_t>(rows.getInt(column)));
        }
        // Going through unsigned char keeps bytes above 127 from being sign-extended, so the
        // digest does not depend on whether char is signed.
        for (char c : rows.textView(1)) {
            mix(static_cast<unsigned char>(c));
        }
    }
    return digest;
}

void Bench::compareIndexBuilds() {
    // Declared before the transaction, so it is destroyed after it and the rollback still has an
    // open database.
    service::Db store(db_.string());
    uint64_t seeded = indexDigest(store);
    // Both builds run in a transaction that is rolled back, so the store keeps its seeded index.
    service::Transaction transaction(store);
    // Finding the pieces is timed apart, as both builds insert this same list and neither is
    // charged for it.
    auto began = Clock::now();
    auto entries = service::shortTextEntries(store);
    double pieces = secondsSince(began);

    store.exec("DELETE FROM book_grams");
    // The clock restarts after the DELETE, so emptying the table is not part of the build time;
    // the bulk build below is treated alike.
    began = Clock::now();
    auto insert = store.prepare("INSERT INTO book_grams(col, gram, starts, len, recno) VALUES(?1, ?2, ?3, ?4, ?5)");
    for (const auto& entry : entries) {
        insert.bind(1, static_cast<int64_t>(entry.column))
            .bind(2, service::entryPiece(entry))
            .bind(3, static_cast<int64_t>(entry.starts))
            .bind(4, static_cast<int64_t>(entry.length))
            .bind(5, entry.recno)
            .run();
    }
    double oneByOne = secondsSince(began);
    uint64_t oneByOneDigest = indexDigest(store);

    store.exec("DELETE FROM book_grams");
    began = Clock::now();
    service::insertShortTextEntries(store, entries);
    double bulk = secondsSince(began);
    uint64_t bulkDigest = indexDigest(store);

    // Comparing with the seeded digest as well catches the case where both builds agree but differ
    // from what prepareStore made.
    bool equal = bulkDigest == oneByOneDigest && bulkDigest == seeded;
    std::printf("short-text index, %zu rows (pieces found and sorted in %.2f s):\n", entries.size(), pieces);
    std::printf("  bulk build, one INSERT ... SELECT         : %.2f s\n", bulk);
    std::printf("  one prepared INSERT a row (base)          : %.2f s\n", oneByOne);
    // Below 1 the bulk build is faster: 2 s against 8 s prints 0.25.
    std::printf("  ratio bulk / base %.2f x; tables equal (and equal to the seeded one): %s\n", bulk / oneByOne,
                equal ? "yes" : "NO");
    failures_ += equal ? 0 : 1;
}

void Bench::startServices() {
    // Both services open the same database file and differ only in whether they record activity,
    // so the gap between their figures is the cost of that write.
    for (bool record : {true, false}) {
        service::ServiceOptions options;
        // Port 0 lets the system pick a free port, so the two do not collide; the real port is
        // asked for after start.
        options.port = 0;
        options.db = db_;
        options.seedDir = dir_ / "seed";
        options.threads = options_.connections;
        // One picture origin for both, so that their replies are the same bytes.
        options.publicUrl = kPublicUrl;
        options.recordActivity = record;
        auto app = std::make_unique<service::AppService>(options);
        app->start();
        (record ? withWrite_ : withoutWrite_) = std::move(app);
    }
    // The users are created through one service only, but are used with both, which works because
    // they share the store.
    httplib::Client client(withWrite_->baseUrl());
    for (size_t w = 0; w < options_.connections; ++w) {
        auto opened = client.Post("/app/user/openApp", "{\"appUserUid\":\"load-" + std::to_string(w) + "\"}",
                                  "application/json");
        // Parsing with exceptions off turns a malformed body into a value that is no object, and a
        // failed request gives null; both end in the throw below.
        Json reply = opened ? Json::parse(opened->body, nullptr, false) : Json();
        if (!reply.is_object() || !reply["data"].is_number()) {
            throw std::runtime_error("the service gave no user id");
        }
        users_.push_back(reply["data"].get<int64_t>());
    }
}

// Compares each word's reply from both services with the rows read directly, and keeps what it
// checked for the timed runs. Must run before runEndpoint and runRaw for the same scenario.
bool Bench::checkResults(const Scenario& scenario) {
    service::Db db(db_.string());
    httplib::Client with(withWrite_->baseUrl());
    httplib::Client without(withoutWrite_->baseUrl());
    httplib::Headers headers{{"APPUSERID", std::to_string(users_[0])}};
    // Entries of the previous scenario go first, as the same word may occur in two scenarios with
    // different results.
    expectedBody_.clear();
    expectedRows_.clear();
    bool equal = true;
    size_t hits = 0;
    for (const std::string& word : scenario.words) {
        Json expected = expectedHits(db, scenario, word);
        hits += expected.size();
        std::string body = searchBody(word, scenario.wayText);
        auto reply = with.Post("/app/book", headers, body, "application/json;charset=utf-8");
        auto alone = without.Post("/app/book", headers, body, "application/json;charset=utf-8");
        Json parsed = reply ? Json::parse(reply->body, nullptr, false) : Json();
        // The order matters: the replies must exist and the body must be an object before its
        // members are looked up.
        bool same = reply && alone && parsed.is_object() && parsed["code"] == 200 &&
                    parsed["data"]["content"] == expected && alone->body == reply->body;
        if (!same) {
            std::printf("  MISMATCH for \"%s\": the reply differs from the rows of SQLite\n", word.c_str());
            equal = false;
            continue;
        }
        // Both services gave the same bytes, so one stored body serves to check either of them
        // under load.
        expectedBody_[word] = reply->body;
        expectedRows_[word] = readRaw(db, scenario, word);
    }
    std::printf("  results: %s (%zu words, %zu hits in all; both services' replies equal the rows of SQLite)\n",
                equal && hits > 0 ? "checked equal" : "NOT EQUAL", scenario.words.size(), hits);
    // Searches that all come back empty would compare equal and prove nothing, so at least one hit
    // is required. This also rejects an empty word list, on which the load runs would take a
    // remainder by zero.
    return equal && hits > 0;
}

LoadFigures Bench::runEndpoint(service::AppService& app, const Scenario& scenario, size_t connections,
                               double seconds) {
    // One client and one reply string for each worker; a worker touches only its own index, so no
    // lock is needed.
    std::vector<std::unique_ptr<servicebench::LoadClient>> clients(connections);
    std::vector<std::string> replies(connections);
    std::vector<std::string> bodies;
    // Bodies are built ahead, which keeps JSON formatting out of the timed calls.
    for (const std::string& word : scenario.words) {
        bodies.push_back(searchBody(word, scenario.wayText));
    }
    return servicebench::runLoad(
        connections, std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)),
        [&](size_t w) {
            clients[w] = std::make_unique<servicebench::LoadClient>(app.port());
            // Warm the connection and the page caches before the clock starts, as for the raw run.
            int status = 0;
            for (const std::string& body : bodies) {
                // Status and reply are not looked at here; a service that fails will show it in
                // the timed calls.
                clients[w]->post("/app/book", users_[w % users_.size()], body, status, replies[w]);
            }
        },
        [&](size_t w, size_t i) {
            // Workers start at different words and then go round: with 8 words, worker 3 asks for
            // 3, 4, up to 7, then 0.
            size_t pick = (w + i) % scenario.words.size();
            int status = 0;
            bool answered = clients[w]->post("/app/book", users_[w % users_.size()], bodies[pick], status, replies[w]);
            // checkResults stored an entry for each word, so this lookup finds one; a missing word
            // would make several threads insert into the map at once.
            return answered && status == 200 && replies[w] == expectedBody_[scenario.words[pick]];
        });
}

LoadFigures Bench::runRaw(const Scenario& scenario, size_t connections, double seconds) {
    // Each worker opens its own database connection, as its setup runs on its own thread.
    std::vector<std::unique_ptr<service::Db>> dbs(connections);
    return servicebench::runLoad(
        connections, std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)),
        [&](size_t w) {
            dbs[w] = std::make_unique<service::Db>(db_.string());
            for (const std::string& word : scenario.words) {
                readRaw(*dbs[w], scenario, word);
            }
        },
        [&](size_t w, size_t i) {
            // Same rotation as in runEndpoint, so both runs ask for the same mix of words.
            const std::string& word = scenario.words[(w + i) % scenario.words.size()];
            return readRaw(*dbs[w], scenario, word) == expectedRows_[word];
        });
}

// The part of every figure that is not the search: an operation of one small query and a small
// reply over the same connections.
void Bench::measureRoundTrip() {
    httplib::Client probe(withWrite_->baseUrl());
    auto first = probe.Post("/app/book/classno", "{}", "application/json");
    if (!first || first->status != 200) {
        throw std::runtime_error("the class list did not answer");
    }
    // The first reply is the reference, and each timed reply must repeat it byte for byte.
    std::string expected = first->body;
    size_t n = options_.connections;
    std::vector<std::unique_ptr<servicebench::LoadClient>> clients(n);
    std::vector<std::string> replies(n);
    LoadFigures figure = servicebench::runLoad(
        n, std::chrono::milliseconds(static_cast<int64_t>(options_.seconds * 1000)),
        [&](size_t w) {
            clients[w] = std::make_unique<servicebench::LoadClient>(withWrite_->port());
            int status = 0;
            clients[w]->post("/app/book/classno", 0, "{}", status, replies[w]);
        },
        [&](size_t w, size_t) {
            int status = 0;
            bool answered = clients[w]->post("/app/book/classno", 0, "{}", status, replies[w]);
            return answered && status == 200 && replies[w] == expected;
        });
    std::printf("round trip of a small operation (the class list: one small query, a %zu-byte reply), for scale\n",
                expected.size());
    std::printf("  service                            : %s\n", servicebench::describe(figure).c_str());
    // A run with failed requests adds one failure, however many requests failed.
    failures_ += figure.errors > 0 ? 1 : 0;
}

void printSlowdown(const char* against, const LoadFigures& figure, const LoadFigures& base) {
    double latency = figure.p50Ms / base.p50Ms;
    double throughput = base.throughput / figure.throughput;
    std::printf("  slowdown against %-24s: p50 %.2f x, throughput %.2f x  %s\n", against, latency, throughput,
                latency <= 1.5 && throughput <= 1.5 ? "(within 1.5 x)" : "(beyond 1.5 x)");
}

void Bench::measure(const Scenario& scenario) {
    std::printf("%s\n", scenario.name.c_str());
    // A scenario with wrong results is not timed at all, since its figures would compare different
    // work.
    if (!checkResults(scenario)) {
        ++failures_;
        return;
    }
    // The machine is shared: the three runs take turns in short slices, and each keeps its best
    // slice, so that a burst of other work does not fall on one of them only.
    size_t n = options_.connections;
    // With the default 1.5 s and 3 slices, each slice lasts 0.5 s.
    double slice = options_.seconds / kSlices;
    LoadFigures figure;
    LoadFigures alone;
    LoadFigures raw;
    auto keepBest = [](LoadFigures& best, const LoadFigures& run) {
        // Errors are added up before best may be overwritten, so a failure in a discarded slice
        // still counts: 2 errors at 900 req/s followed by a clean 1000 req/s keeps the faster
        // figures with 2 errors.
        size_t errors = best.errors + run.errors;
        if (run.throughput > best.throughput) {
            best = run;
        }
        best.errors = errors;
    };
    for (int i = 0; i < kSlices; ++i) {
        keepBest(figure, runEndpoint(*withWrite_, scenario, n, slice));
        keepBest(alone, runEndpoint(*withoutWrite_, scenario, n, slice));
        keepBest(raw, runRaw(scenario, n, slice));
    }
    std::printf("  service, search with its write     : %s\n", servicebench::describe(figure).c_str());
    std::printf("  service, search without the write  : %s\n", servicebench::describe(alone).c_str());
    std::printf("  raw SQLite, same SQL, rows read    : %s\n", servicebench::describe(raw).c_str());
    printSlowdown("raw SQLite", figure, raw);
    printSlowdown("the search without write", figure, alone);
    // The comparisons form one condition, so a scenario adds at most 1.
    failures_ += figure.errors > 0 || alone.errors > 0 || raw.errors > 0 ? 1 : 0;
}

// Throughput over 1 to all connections: the service's CPU is the process's less its load threads'.
void Bench::measureScaling(const Scenario& scenario) {
    std::printf("scaling with connections, %s (%.1f s each)\n", scenario.name.c_str(), options_.seconds / 2);
    // The maps hold the results of the scenario measured last, so they have to be filled again for
    // this one.
    if (!checkResults(scenario)) {
        ++failures_;
        return;
    }
    std::printf("  %-11s  %-34s  %-28s  %s\n", "connections", "service, with write", "raw SQLite",
                "service / raw");
    double firstService = 0;
    double firstRaw = 0;
    std::vector<size_t> counts;
    // Doubles up to, but not including, the full number, which is added after the loop: 16 gives
    // 1, 2, 4, 8, 16, and 12 gives 1, 2, 4, 8, 12.
    for (size_t n = 1; n < options_.connections; n *= 2) {
        counts.push_back(n);
    }
    counts.push_back(options_.connections);
    for (size_t n : counts) {
        LoadFigures figure = runEndpoint(*withWrite_, scenario, n, options_.seconds / 2);
        LoadFigures raw = runRaw(scenario, n, options_.seconds / 2);
        // The list starts with 1, so the bases are set before the first division by them.
        if (n == 1) {
            firstService = figure.throughput;
            firstRaw = raw.throughput;
        }
        // Services and load threads share this process, so the load threads' CPU is taken off: 9 s
        // in all less 3 s of load over 0.75 s is 8 cores.
        double serviceCores = (figure.processCpuSeconds - figure.loadCpuSeconds) / figure.seconds;
        // Nothing is taken off here, because the raw searches run on the load threads themselves.
        double rawCores = raw.processCpuSeconds / raw.seconds;
        std::printf("  %11zu  %8.0f req/s %5.2f x, %4.1f cores  %8.0f req/s %5.2f x, %4.1f cores  %.2f x\n", n,
                    figure.throughput, figure.throughput / firstService, serviceCores, raw.throughput,
                    raw.throughput / firstRaw, rawCores, figure.throughput / raw.throughput);
        failures_ += figure.errors > 0 || raw.errors > 0 ? 1 : 0;
    }
}

int Bench::run() {
    seedStore();
    // Runs before the services start, so that its long write transaction does not compete with
    // them for the store.
    compareIndexBuilds();
    startServices();

    std::vector<std::string> isbns;
    {
        service::Db db(db_.string());
        // Picks up to 8 books spread over the catalogue. If no record matches, the ISBN scenario
        // has no words and checkResults fails it.
        auto stmt = db.prepare("SELECT isbn FROM books WHERE recno % 9973 = 0 ORDER BY recno LIMIT 8");
        while (stmt.step()) {
            isbns.push_back(stmt.getText(0));
        }
    }
    // The order counts: the scaling run and the wrk run below take the short title search by its
    // index, 2.
    const std::vector<Scenario> scenarios = {
        {"title search, 3+ characters (trigram index)",
         service::BookSearchWay::Title,
         "title",
         {"数据结构", "中国通史", "人工智能", "量子力学", "荆楚文化", "Python", "市场营销", "西方美术史"}},
        {"author search, 3+ characters (trigram index)",
         service::BookSearchWay::Author,
         "author",
         {"Smith", "王建国", "张明华", "John", "Wilson"}},
        {"title search, 1-2 characters (pieces index)",
         service::BookSearchWay::Title,
         "title",
         {"简史", "入门", "江河", "十讲", "史"}},
        {"author search, 1-2 characters (pieces index)",
         service::BookSearchWay::Author,
         "author",
         {"李伟", "王", "张", "Li"}},
        {"ISBN search (exact)", service::BookSearchWay::Isbn, "isbn", isbns},
        {"class search (classification prefix)",
         service::BookSearchWay::BookClass,
         "bookClass",
         {"TP3", "I247", "K2", "O1", "G25", "F8"}},
    };
    std::printf("book search at %zu books, %zu concurrent connections, %.1f s per figure (the best of %d "
                "interleaved slices)\n",
                options_.books, options_.connections, options_.seconds, kSlices);
    measureRoundTrip();
    for (const Scenario& scenario : scenarios) {
        measure(scenario);
    }
    measureScaling(scenarios[2]);

    // The same searches from wrk, an outside load generator, as a check on our own load tool (it
    // checks statuses only).
    const Scenario& shortTitles = scenarios[2];
    std::vector<std::string> bodies;
    for (const std::string& word : shortTitles.words) {
        bodies.push_back(searchBody(word, shortTitles.wayText));
    }
    auto wrk = servicebench::runWrk(withWrite_->baseUrl() + "/app/book", bodies, users_[0], options_.connections,
                                    std::chrono::seconds(2), dir_);
    std::printf("wrk on the %s, with write: %s\n", shortTitles.name.c_str(),
                wrk ? servicebench::describe(*wrk).c_str() : "skipped (wrk is not installed)");
    // An absent wrk is no failure; only a run that reports errors counts.
    failures_ += wrk && wrk->errors > 0 ? 1 : 0;

    withWrite_->stop();
    withoutWrite_->stop();
    if (failures_ > 0) {
        std::printf("FAILED: some requests failed or some results differ\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const char* usage = "usage: bench_service_load [--books N] [--seconds S] [--connections C]\n";
    for (int i = 1; i < argc; i += 2) {
        std::string flag = argv[i];
        // Matches by prefix, so it covers all flags that begin this way.
        if (flag.rfind("--benchmark", 0) == 0) {
            // Options meant for the Google Benchmark programs run beside this one.
            --i;
            // The loop adds 2 and the decrement takes 1 back, so only this one argument is passed
            // over; such a flag carries its value after "=".
            continue;
        }
        // The program's own flags take their value from the next argument, so a flag at the end of
        // the line is a usage error.
        if (i + 1 >= argc) {
            std::cerr << usage;
            return 2;
        }
        if (flag == "--books") {
            options.books = std::stoul(argv[i + 1]);
        } else if (flag == "--seconds") {
            options.seconds = std::stod(argv[i + 1]);
        } else if (flag == "--connections") {
            // At least one connection, as the list of users would otherwise be empty and its first
            // entry is used.
            options.connections = std::max<size_t>(1, std::stoul(argv[i + 1]));
        } else {
            std::cerr << usage;
            return 2;
        }
    }
    service::ServiceLog::setLevel(service::ServiceLogLevel::Error);
    std::random_device random;
    // The random suffix keeps runs at the same time from sharing a directory.
    auto dir = std::filesystem::temp_directory_path() / ("sg-service-load-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    // Removes the directory on normal return and after a caught exception. The Bench below is a
    // temporary, destroyed before this object, so its services are gone before their files are.
    // The error_code form keeps a failed removal from throwing out of the destructor.
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup{dir};
    // The steps throw when they cannot go on; that ends here in exit code 1, the same as for
    // failed checks, while 2 stands for wrong usage.
    try {
        return Bench(options, dir).run();
    } catch (const std::exception& error) {
        std::cerr << "bench_service_load: " << error.what() << "\n";
        return 1;
    }
}

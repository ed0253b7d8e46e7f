// Load figure of the book search operation: a 100,000-book catalogue, 16 concurrent keep-alive
// connections on loopback (our load tool, and wrk when installed), beside the same searches run
// straight on SQLite by 16 threads.
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LoadRun.h"
#include "WrkRun.h"
#include "service/AppService.h"
#include "service/BookSearch.h"
#include "service/ServiceLog.h"

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

struct Scenario {
    std::string name;
    service::BookSearchWay way;
    std::string wayText;
    std::vector<std::string> words;
};

double secondsSince(Clock::time_point began) {
    return std::chrono::duration<double>(Clock::now() - began).count();
}

void printRatio(const char* what, const servicebench::LoadFigures& endpoint,
                const servicebench::LoadFigures& direct) {
    std::printf("  ratio %-18s : throughput %.2f x, p50 %.2f x, p99 %.2f x\n", what,
                endpoint.throughput / direct.throughput, endpoint.p50Ms / direct.p50Ms,
                endpoint.p99Ms / direct.p99Ms);
}

}  // namespace

int main(int argc, char** argv) {
    size_t books = 100000;
    size_t workers = 16;
    int seconds = 3;
    for (int i = 1; i < argc; i += 2) {
        std::string flag = argv[i];
        if (flag.rfind("--benchmark", 0) == 0) {
            // Options meant for the Google Benchmark programs run beside this one.
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "usage: bench_service_load [--books N] [--seconds S] [--connections C]\n";
            return 2;
        }
        if (flag == "--books") {
            books = std::stoul(argv[i + 1]);
        } else if (flag == "--seconds") {
            seconds = std::stoi(argv[i + 1]);
        } else if (flag == "--connections") {
            workers = std::stoul(argv[i + 1]);
        } else {
            std::cerr << "usage: bench_service_load [--books N] [--seconds S] [--connections C]\n";
            return 2;
        }
    }
    service::ServiceLog::setLevel(service::ServiceLogLevel::Error);
    std::random_device random;
    auto dir = std::filesystem::temp_directory_path() / ("sg-service-load-" + std::to_string(random()));
    std::filesystem::create_directories(dir);
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup{dir};

    auto began = Clock::now();
    std::string generate = std::string("python3 ") + SG_SOURCE_DIR +
                           "/tools/catalogue/gen_catalogue.py --books " + std::to_string(books) + " --out " +
                           (dir / "seed").string() + " > /dev/null";
    if (std::system(generate.c_str()) != 0) {
        std::cerr << "the catalogue generator failed: " << generate << "\n";
        return 1;
    }
    std::printf("generated %zu books in %.1f s\n", books, secondsSince(began));
    began = Clock::now();
    service::prepareStore(dir / "load.db", dir / "seed");
    std::printf("seeded the store in %.1f s\n", secondsSince(began));

    service::ServiceOptions options;
    options.port = 0;
    options.db = dir / "load.db";
    options.seedDir = dir / "seed";
    options.threads = workers;
    service::AppService app(options);
    app.start();

    const std::vector<Scenario> scenarios = {
        {"title search, 3+ characters (trigram index)",
         service::BookSearchWay::Title,
         "title",
         {"数据结构", "中国通史", "人工智能", "量子力学", "荆楚文化", "Python", "市场营销", "西方美术史"}},
        {"author search, 3+ characters (trigram index)",
         service::BookSearchWay::Author,
         "author",
         {"Smith", "王建国", "张明华", "John", "Wilson"}},
        {"author search, 1-2 characters (pieces index)",
         service::BookSearchWay::Author,
         "author",
         {"李伟", "王", "张", "Li"}},
        {"title search, 2 characters (pieces index)",
         service::BookSearchWay::Title,
         "title",
         {"简史", "入门", "江河", "十讲"}},
    };
    int failures = 0;
    std::printf("book search at %zu books, %zu concurrent connections, %d s per run\n", books, workers,
                seconds);
    for (const Scenario& scenario : scenarios) {
        std::vector<std::unique_ptr<httplib::Client>> clients(workers);
        std::vector<int64_t> users(workers, 0);
        auto endpoint = servicebench::runLoad(
            workers, std::chrono::seconds(seconds),
            [&](size_t w) {
                clients[w] = std::make_unique<httplib::Client>(app.baseUrl());
                clients[w]->set_keep_alive(true);
                clients[w]->set_tcp_nodelay(true);
                auto opened = clients[w]->Post("/app/user/openApp",
                                               "{\"appUserUid\":\"load-" + std::to_string(w) + "\"}",
                                               "application/json");
                Json reply = opened ? Json::parse(opened->body, nullptr, false) : Json();
                users[w] = reply.is_object() && reply["data"].is_number() ? reply["data"].get<int64_t>() : 0;
                // Warm the connection and the page caches before the clock starts, as for the baseline.
                for (const std::string& word : scenario.words) {
                    Json body = {{"pageNum", 1},
                                 {"pageSize", 100},
                                 {"searchWord", word},
                                 {"searchWay", scenario.wayText}};
                    clients[w]->Post("/app/book", {{"APPUSERID", std::to_string(users[w])}}, body.dump(),
                                     "application/json;charset=utf-8");
                }
            },
            [&](size_t w, size_t i) {
                Json body = {{"pageNum", 1},
                             {"pageSize", 100},
                             {"searchWord", scenario.words[(w + i) % scenario.words.size()]},
                             {"searchWay", scenario.wayText}};
                auto reply = clients[w]->Post("/app/book", {{"APPUSERID", std::to_string(users[w])}},
                                              body.dump(), "application/json;charset=utf-8");
                return reply && reply->status == 200 && reply->body.rfind("{\"code\":200", 0) == 0;
            });
        // The same searches from wrk, an outside load generator, as a check on our own tool. Our
        // clients go first: each idle keep-alive connection holds one of the service's threads.
        clients.clear();
        std::vector<std::string> bodies;
        for (const std::string& word : scenario.words) {
            bodies.push_back(Json({{"pageNum", 1},
                                   {"pageSize", 100},
                                   {"searchWord", word},
                                   {"searchWay", scenario.wayText}})
                                 .dump());
        }
        auto wrk = servicebench::runWrk(app.baseUrl() + "/app/book", bodies, users[0], workers,
                                        std::chrono::seconds(seconds), dir);
        std::vector<std::unique_ptr<service::Db>> connections(workers);
        service::ServiceShared shared;
        shared.publicUrl = app.baseUrl();
        auto direct = servicebench::runLoad(
            workers, std::chrono::seconds(seconds),
            [&](size_t w) {
                connections[w] = std::make_unique<service::Db>(options.db.string());
                for (const std::string& word : scenario.words) {
                    service::searchBooks(*connections[w], shared, scenario.way, word,
                                         service::PageRequest{1, 100});
                }
            },
            [&](size_t w, size_t i) {
                service::PageRequest page{1, 100};
                Json found = service::searchBooks(*connections[w], shared, scenario.way,
                                                  scenario.words[(w + i) % scenario.words.size()], page);
                return found.is_array();
            });
        std::printf("%s\n", scenario.name.c_str());
        std::printf("  endpoint over loopback   : %s\n", servicebench::describe(endpoint).c_str());
        if (wrk) {
            std::printf("  wrk over loopback        : %s\n", servicebench::describe(*wrk).c_str());
        } else {
            std::printf("  wrk over loopback        : skipped (wrk is not installed)\n");
        }
        std::printf("  direct on SQLite (base)  : %s\n", servicebench::describe(direct).c_str());
        printRatio("endpoint / direct", endpoint, direct);
        if (wrk) {
            printRatio("wrk / direct", *wrk, direct);
        }
        failures += endpoint.errors > 0 || direct.errors > 0 || (wrk && wrk->errors > 0) ? 1 : 0;
    }
    app.stop();
    if (failures > 0) {
        std::printf("FAILED: some requests did not succeed\n");
        return 1;
    }
    return 0;
}

// The frame-polled HTTP client against blocking libcurl on a loopback server, one run.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpClient.h"

namespace {

const std::string kBody = R"({"pageNum":1,"pageSize":100,"searchWord":"三国演义","searchWay":"title"})";
const std::string kReply = R"({"code":200,"msg":"ok","data":{"content":[]}})";

// A keep-alive loopback server answering every POST with a small envelope.
class Server {
public:
    Server() {
        server_.set_keep_alive_max_count(100000);
        server_.set_tcp_nodelay(true);
        // Enough workers for every keep-alive connection the benchmarks open at once.
        server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server_.Post("/app/book", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kReply, "application/json");
        });
        // cpp-httplib listens with a backlog of 5: sixteen simultaneous connects would lose SYNs and
        // wait a second for the retry. Keep the listening socket and listen again with a longer queue.
        server_.set_socket_options([this](socket_t fd) {
            int yes = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenFd_ = fd;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0 || listenFd_ < 0 || ::listen(listenFd_, 128) != 0) {
            throw std::runtime_error("bench server could not listen");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~Server() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/app/book"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    int listenFd_ = -1;
};

// A listening socket that never answers: transfers to it stay in flight.
class Silent {
public:
    Silent() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 256) != 0) {
            throw std::runtime_error("silent socket failed");
        }
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Silent() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

Server* gServer = nullptr;

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Baseline: one reused easy handle, curl_easy_perform blocking until the reply.
void BlockingEasy(benchmark::State& state) {
    CURL* easy = curl_easy_init();
    const std::string url = gServer->url();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json;charset=utf-8");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    for (auto _ : state) {
        if (curl_easy_perform(easy) != CURLE_OK) {
            state.SkipWithError("request failed");
            break;
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    state.SetItemsProcessed(state.iterations());
}

// One request at a time through the frame-polled client, polled back to back (no frame sleep).
void PolledOne(benchmark::State& state) {
    platform::HttpClient client;
    const std::string url = gServer->url();
    for (auto _ : state) {
        platform::HttpTransfer transfer =
            client.post(url, kBody, {{"Content-Type", "application/json;charset=utf-8"}, {"APPUSERID", "0"}});
        while (!transfer.done()) {
            client.poll();
        }
        if (transfer.reply().status != 200) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Sixteen requests in flight at once (a results list fetching its covers), per batch.
void PolledSixteen(benchmark::State& state) {
    platform::HttpClient client;
    const std::string url = gServer->url();
    for (auto _ : state) {
        std::vector<platform::HttpTransfer> batch;
        for (int i = 0; i < 16; ++i) {
            batch.push_back(client.post(url, kBody, {{"Content-Type", "application/json;charset=utf-8"}}));
        }
        while (client.inFlight() > 0) {
            client.poll();
        }
    }
    state.SetItemsProcessed(state.iterations() * 16);
}

// What a frame pays for poll() while 100 requests wait on a silent peer.
void PollIdleHundred(benchmark::State& state) {
    Silent silent;
    platform::HttpClient client;
    std::vector<platform::HttpTransfer> waiting;
    for (int i = 0; i < 100; ++i) {
        waiting.push_back(client.post(silent.url(), kBody));
    }
    for (int i = 0; i < 20; ++i) {
        client.poll();  // let every connection reach its waiting state
    }
    for (auto _ : state) {
        client.poll();
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.iterations > 0) {
                seconds[r.run_name.function_name] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
            }
        }
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto server = std::make_unique<Server>();
    gServer = server.get();
    benchmark::RegisterBenchmark("blocking_easy", BlockingEasy)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("polled_one", PolledOne)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("polled_sixteen", PolledSixteen)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("poll_idle_100", PollIdleHundred)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto get = [&](const char* key) {
        auto it = reporter.seconds.find(key);
        return it == reporter.seconds.end() ? -1.0 : it->second;
    };
    const double baseline = get("blocking_easy");
    if (baseline > 0) {
        std::printf("\nLoopback POST round trip, ratio = time / blocking curl_easy_perform (%.1f us)\n",
                    baseline * 1e6);
        if (const double one = get("polled_one"); one > 0) {
            std::printf("  polled client, one request at a time:   %6.2f\n", one / baseline);
        }
        if (const double sixteen = get("polled_sixteen"); sixteen > 0) {
            std::printf("  polled client, 16 in flight, per request: %6.2f\n", sixteen / 16 / baseline);
        }
        if (const double idle = get("poll_idle_100"); idle > 0) {
            std::printf("  one poll() with 100 idle transfers:      %6.2f (%.1f us of a 16.7 ms frame)\n",
                        idle / baseline, idle * 1e6);
        }
    }
    server.reset();
    benchmark::Shutdown();
    return 0;
}

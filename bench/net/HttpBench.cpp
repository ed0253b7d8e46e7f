// The frame-polled HTTP client beside libcurl's own multi interface with as many easy handles, on a
// loopback server, one run: wall and CPU time of the calling thread, every reply checked. Between polls
// the client waits like the baseline does (HttpClient::wait, curl_multi_poll), so neither side spins.
// The two sides take turns, round by round, each round timed on its own, so that the shared machine's
// load falls on both alike.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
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
const std::string kContentType = "Content-Type: application/json;charset=utf-8";

// Time spent on one side of a row, and the replies that were not what the server sent.
struct Side {
    double wall = 0;
    double cpu = 0;
    int wrong = 0;
};

struct Row {
    const char* title;
    int perRound;  // requests (or polls) per round
    Side polled, curl;
    long rounds = 0;
};

Row gRows[] = {{"one request at a time", 1, {}, {}},
               {"16 in flight, per request", 16, {}, {}},
               {"one poll, 100 waiting", 1, {}, {}}};

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class Work>
void timed(Side& side, Work&& work) {
    auto wall = std::chrono::steady_clock::now();
    double cpu = threadCpuSeconds();
    work();
    side.cpu += threadCpuSeconds() - cpu;
    side.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
}

// Baseline side: easy handles set up once and reused, as a curl user would keep them.
struct CurlHandle {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;

    explicit CurlHandle(const std::string& url) {
        easy = curl_easy_init();
        headers = curl_slist_append(nullptr, kContentType.c_str());
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(kBody.size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    }
    ~CurlHandle() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
    }
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    bool replied() const {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return status == 200 && body == kReply;
    }

    static size_t collect(char* data, size_t size, size_t count, void* user) {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    }
};

// Runs every handle's request at once on one multi handle until all are done.
void curlRound(CURLM* multi, std::vector<std::unique_ptr<CurlHandle>>& handles, Side& side) {
    for (auto& h : handles) {
        h->body.clear();
        curl_multi_add_handle(multi, h->easy);
    }
    int running = 0;
    for (;;) {
        curl_multi_perform(multi, &running);
        if (running == 0)
            break;
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg == CURLMSG_DONE && m->data.result != CURLE_OK)
            ++side.wrong;
    }
    for (auto& h : handles) {
        side.wrong += !h->replied();
        curl_multi_remove_handle(multi, h->easy);
    }
}

// The client under test: as many posts at once, then poll and wait until all are done.
void polledRound(platform::HttpClient& client, const std::string& url, int count, Side& side) {
    std::vector<platform::HttpTransfer> batch;
    for (int i = 0; i < count; ++i)
        batch.push_back(client.post(url, kBody, {{"Content-Type", "application/json;charset=utf-8"}}));
    for (;;) {
        client.poll();
        if (client.inFlight() == 0)
            break;
        client.wait(std::chrono::milliseconds(1000));
    }
    for (const auto& t : batch)
        side.wrong += t.reply().status != 200 || t.reply().body != kReply || t.reply().networkError;
}

// Rounds of the same requests through the client and through curl, in alternating order.
void Transfers(benchmark::State& state, Row* row) {
    platform::HttpClient client;
    const std::string url = gServer->url();
    CURLM* multi = curl_multi_init();
    std::vector<std::unique_ptr<CurlHandle>> handles;
    for (int i = 0; i < row->perRound; ++i)
        handles.push_back(std::make_unique<CurlHandle>(url));
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == (row->rounds % 2 == 0))
                timed(row->polled, [&] { polledRound(client, url, row->perRound, row->polled); });
            else
                timed(row->curl, [&] { curlRound(multi, handles, row->curl); });
        }
        ++row->rounds;
    }
    handles.clear();
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations() * row->perRound * 2);
}

constexpr int kIdle = 100;

// What a frame pays for poll() while 100 requests wait on a silent peer, beside one curl_multi_perform
// and the finished-message read on a multi handle with as many waiting.
void Idle(benchmark::State& state, Row* row) {
    Silent silentPolled, silentCurl;
    platform::HttpClient client;
    std::vector<platform::HttpTransfer> waiting;
    for (int i = 0; i < kIdle; ++i)
        waiting.push_back(client.post(silentPolled.url(), kBody));
    CURLM* multi = curl_multi_init();
    std::vector<std::unique_ptr<CurlHandle>> handles;
    for (int i = 0; i < kIdle; ++i) {
        handles.push_back(std::make_unique<CurlHandle>(silentCurl.url()));
        curl_multi_add_handle(multi, handles.back()->easy);
    }
    int running = 0;
    for (int i = 0; i < 20; ++i) {  // let every connection reach its waiting state
        client.poll();
        client.wait(std::chrono::milliseconds(5));
        curl_multi_perform(multi, &running);
        curl_multi_poll(multi, nullptr, 0, 5, nullptr);
    }
    auto curlPoll = [&] {
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left))
            benchmark::DoNotOptimize(m);
    };
    for (auto _ : state) {
        if (row->rounds % 2 == 0) {
            timed(row->polled, [&] { client.poll(); });
            timed(row->curl, curlPoll);
        } else {
            timed(row->curl, curlPoll);
            timed(row->polled, [&] { client.poll(); });
        }
        ++row->rounds;
    }
    // Nothing may finish on either side: the peers never answer.
    row->polled.wrong += client.inFlight() != kIdle;
    row->curl.wrong += running != kIdle;
    for (auto& h : handles)
        curl_multi_remove_handle(multi, h->easy);
    handles.clear();
    curl_multi_cleanup(multi);
}

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto server = std::make_unique<Server>();
    gServer = server.get();
    benchmark::RegisterBenchmark("one_in_turns", Transfers, &gRows[0])->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sixteen_in_turns", Transfers, &gRows[1])->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("idle_in_turns", Idle, &gRows[2])->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf(
        "\nLoopback POST: the polled client beside curl's multi interface with as many handles (per "
        "request;\n"
        "ratio = client / curl; cpu = the calling thread's CPU time)\n");
    std::printf("%-27s %9s %9s %9s %9s %7s %7s %9s\n", "", "wall us", "cpu us", "curl wall", "curl cpu",
                "wall x", "cpu x", "replies");
    int wrong = 0;
    for (const Row& r : gRows) {
        if (r.rounds == 0)
            continue;  // filtered out
        wrong += r.polled.wrong + r.curl.wrong;
        double per = 1e6 / static_cast<double>(r.rounds * r.perRound);
        std::printf("%-27s %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f %9s\n", r.title, r.polled.wall * per,
                    r.polled.cpu * per, r.curl.wall * per, r.curl.cpu * per, r.polled.wall / r.curl.wall,
                    r.curl.cpu > 0 ? r.polled.cpu / r.curl.cpu : 0.0,
                    r.polled.wrong + r.curl.wrong == 0 ? "equal" : "WRONG");
    }
    std::printf(
        "  replies: every reply on both sides is the server's 200 and body; for the waiting row, all 100\n"
        "  transfers still in flight on both sides. curl reuses its easy handles; the client makes one per\n"
        "  request, as it does in the app. Both sides take turns, round by round.\n");
    server.reset();
    benchmark::Shutdown();
    return wrong == 0 ? 0 : 1;
}

/*
 * Runs the HTTP or HTTPS service over one database file. start() prepares the store, opens the
 * connection pool and the activity writer, installs the routes, binds the port and then lets a
 * listener thread accept requests. Each POST body is collected under a size limit and passed to
 * answer(), which checks the caller, waits for activity records the operation reads, runs the
 * handler and writes the reply. Failures are answered in the same JSON envelope as successes.
 * stop() ends the requests first and the activity writer after them, because handlers may still
 * queue records until the last one returns.
 */
#include "service/AppService.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <limits>

#include "service/ApiCall.h"
#include "service/ApiError.h"
#include "service/ConnectionPool.h"
#include "service/FeedbackPhotos.h"
#include "service/Schema.h"
#include "service/SeedLoader.h"
#include "service/ServiceLog.h"
#include "service/ShortTextIndex.h"
#include "service/TimeText.h"

namespace service {

namespace {

// 1,048,576 bytes. The text for status 413 names this limit, so the two must change together.
constexpr size_t kMaxBodyBytes = 1024 * 1024;
constexpr const char* kJsonType = "application/json;charset=utf-8";

// Json keeps its members in the order they are added, so replies built here have the same code,
// msg, data order as those begun by ReplyData::openSuccess().
std::string envelope(int code, const std::string& message, Json data) {
    Json reply = Json::object();
    reply["code"] = code;
    reply["msg"] = message;
    reply["data"] = std::move(data);
    // Stored texts may hold broken UTF-8 from a client; replace it rather than fail the reply.
    return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The caller's user id from the "APPUSERID" header: absent or 0 is a guest.
int64_t userIdFrom(const httplib::Request& request) {
    if (!request.has_header("APPUSERID")) {
        return 0;
    }
    std::string text = request.get_header_value("APPUSERID");
    int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be the number: 12a stops before its end, +5 does not parse, a value
    // beyond 64 bits reports a range error, and -5 parses but is refused as negative.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || id < 0) {
        throw ApiError(400, "APPUSERID must be a user id in decimal digits");
    }
    return id;
}

std::string statusMessage(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "no such operation or file";
        case 405:
            return "method not allowed";
        case 413:
            return "request body is larger than 1 MiB";
        case 414:
            return "request address is too long";
        case 415:
            return "request body must be JSON";
        default:
            return status >= 500 ? "service failure" : "request refused";
    }
}

// Turns the listening address into a host that a client can put in a URL. The wildcard addresses
// accept connections but are no destination, so loopback stands in for them; other IPv6 addresses
// need brackets to keep their colons apart from the port, as in [fe80::1]:8080.
std::string hostForUrl(const std::string& bind) {
    if (bind == "0.0.0.0" || bind.empty()) {
        return "127.0.0.1";
    }
    if (bind == "::") {
        return "[::1]";
    }
    if (bind.find(':') != std::string::npos) {
        return "[" + bind + "]";
    }
    return bind;
}

}  // namespace

std::string defaultSeedDir() {
    return SG_DEFAULT_SEED_DIR;
}

// Brings the database file to a state the service can run on. A store that is already seeded
// returns early, so the seed folder has to exist only for the first import.
void prepareStore(const std::filesystem::path& db, const std::filesystem::path& seedDir) {
    Db store(db.string());
    createSchema(store);
    ensureSearchCounts(store);
    if (isSeeded(store)) {
        ensureShortTextIndex(store);
        return;
    }
    if (!std::filesystem::is_directory(seedDir)) {
        throw SeedError("seed folder " + seedDir.string() + " does not exist (set it with --seed)");
    }
    auto started = std::chrono::steady_clock::now();
    SeedCounts counts = importSeed(store, seedDir);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ServiceLog::info("seeded " + db.string() + " from " + seedDir.string() + ": " +
                     std::to_string(counts.books) + " books, " + std::to_string(counts.holdings) +
                     " holdings, " + std::to_string(counts.places) + " places, " +
                     std::to_string(counts.notices) + " notices, " + std::to_string(counts.manual) +
                     " manual entries in " + std::to_string(ms.count()) + " ms");
}

// Only fills in defaults; files and ports are first touched in start(), which reports their
// problems by throwing. Zero threads becomes one, since a pool without workers would answer
// nothing.
AppService::AppService(ServiceOptions options) : options_(std::move(options)) {
    if (options_.seedDir.empty()) {
        options_.seedDir = defaultSeedDir();
    }
    if (options_.threads == 0) {
        options_.threads = 1;
    }
}

AppService::~AppService() {
    stop();
}

bool AppService::running() const {
    return server_ != nullptr && server_->is_running();
}

// Uses the port that was really bound, so the address is meaningful only once start() has got that
// far.
std::string AppService::baseUrl() const {
    bool tls = !options_.certFile.empty();
    return std::string(tls ? "https://" : "http://") + hostForUrl(options_.bind) + ":" +
           std::to_string(port_);
}

void AppService::start() {
    if (server_ != nullptr) {
        throw std::runtime_error("the service is already started");
    }
    if (options_.db.empty()) {
        throw std::runtime_error("no database file given (--db FILE)");
    }
    // True when exactly one of the two is given; both or neither is fine.
    if (options_.certFile.empty() != options_.keyFile.empty()) {
        throw std::runtime_error("HTTPS needs both a certificate (--cert) and its key (--key)");
    }
    // Comes before the pool and the writer open connections of their own, so that they find the
    // schema in place. The pool then holds two connections more than the threads, counting at most
    // 16 of these: 6 for 4 threads, 18 for 64.
    prepareStore(options_.db, options_.seedDir);
    // SQL work runs on a few connections; the many connection threads wait their turn for one.
    pool_ =
        std::make_unique<ConnectionPool>(options_.db.string(), std::min<size_t>(options_.threads, 16) + 2);
    ActivityWriter::Settings activity;
    activity.keep = options_.recordActivity;
    activity_ = std::make_unique<ActivityWriter>(options_.db.string(), activity);
    shared_ = std::make_unique<ServiceShared>();
    shared_->clock = options_.clock ? options_.clock : systemNowMs;
    // A borrowed pointer: activity_ keeps ownership and has to outlive every request that uses it.
    shared_->activity = activity_.get();

    if (!options_.certFile.empty()) {
        for (const auto& file : {options_.certFile, options_.keyFile}) {
            if (!std::filesystem::is_regular_file(file)) {
                throw std::runtime_error("cannot read " + file.string());
            }
        }
        auto tls = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
        // The constructor does not throw on a bad certificate or key, so the result has to be
        // asked for here.
        if (!tls->is_valid()) {
            throw std::runtime_error("certificate " + options_.certFile.string() + " or key " +
                                     options_.keyFile.string() + " is not usable");
        }
        // TLS 1.2 at least, whatever the system's OpenSSL policy allows.
        SSL_CTX_set_min_proto_version(tls->ssl_context(), TLS1_2_VERSION);
        server_ = std::move(tls);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    size_t threads = options_.threads;
    // The server calls this when it starts listening and owns the pool it gets. The count is
    // captured by value because the call comes from the listener thread.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Bodies are measured by the handlers as they read them (see installRoutes).
    server_->set_payload_max_length(std::numeric_limits<size_t>::max());
    // A kept-alive connection occupies a pool thread while it is open, so the idle timeout of 5
    // seconds is what hands a thread back from a silent client.
    server_->set_keep_alive_max_count(100000);
    server_->set_keep_alive_timeout(5);
    // Replies go out at once instead of waiting for the client's delayed acknowledgement.
    server_->set_tcp_nodelay(true);
    // Only SO_REUSEADDR: the library's default SO_REUSEPORT would let a second service share a
    // port that is already taken and split the requests between the two.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    installRoutes();
    // Runs after the built-in settings and before the port is bound, so the caller can replace a
    // setting or handler while no request can arrive yet.
    if (options_.configure) {
        options_.configure(*server_);
    }

    // Port 0 lets the system choose a free port; port_ keeps the one it chose. Both branches end
    // with -1 when binding fails.
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.bind);
    } else {
        port_ = server_->bind_to_port(options_.bind, options_.port) ? options_.port : -1;
    }
    if (port_ < 0) {
        std::string where = options_.bind + ":" + std::to_string(options_.port);
        // Without a server object, a later start() passes the check at its top and can try again.
        server_.reset();
        throw std::runtime_error("cannot listen on " + where + " (address in use or not available)");
    }
    // Has to follow the bind, because the default address contains the real port, and precede the
    // listener thread, because handlers read it without a lock.
    shared_->publicUrl = options_.publicUrl.empty() ? baseUrl() : options_.publicUrl;
    // picturePrefix() adds the slash between address and path itself, so one left here would be
    // doubled.
    while (!shared_->publicUrl.empty() && shared_->publicUrl.back() == '/') {
        shared_->publicUrl.pop_back();
    }
    bool loopback = options_.bind == "127.0.0.1" || options_.bind == "::1" || options_.bind == "localhost";
    // This only logs; the service starts all the same.
    if (!loopback && options_.certFile.empty()) {
        ServiceLog::error("serving plain HTTP on " + options_.bind +
                          ": user ids travel unencrypted; give --cert and --key for HTTPS");
    }
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the listener thread to report itself running, so that running() is true once
    // start() returns normally.
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            stop();
            throw std::runtime_error("the listener did not start within 10 seconds");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The order matters. Joining the listener waits for the requests in progress, and only then may
// the writer stop, because write() throws once it is stopping. The two parts are checked
// separately, so a second call, or one after a start() that failed halfway, does only what is
// left.
void AppService::stop() {
    if (server_ != nullptr) {
        server_->stop();
        if (listener_.joinable()) {
            listener_.join();
        }
        server_.reset();
    }
    // After the requests: every record they queued is written before the store is let go.
    if (activity_ != nullptr) {
        activity_->stop();
    }
}

void AppService::installRoutes() {
    std::vector<ApiRoute> routes;
    for (auto part : {userRoutes(), bookRoutes(), placeRoutes(), noticeRoutes(), feedbackPhotoRoutes()}) {
        for (auto& route : part) {
            routes.push_back(std::move(route));
        }
    }
    // Each handler captures its own copy of the route, since this vector is gone when
    // installRoutes() returns.
    for (const ApiRoute& route : routes) {
        // The body is read here, in pieces, so that its size limit holds for chunked uploads too
        // (the library enforces its own limit only for bodies that announce their length, and
        // then answers 400).
        server_->Post(route.path, [this, route](const httplib::Request& request, httplib::Response& response,
                                                const httplib::ContentReader& reader) {
            if (request.is_multipart_form_data()) {
                // The library reads such bodies only part by part: they are drained and refused.
                reader([](const httplib::MultipartFormData&) { return true; },
                       [](const char*, size_t) { return true; });
                response.status = 415;
                response.set_content(envelope(415, statusMessage(415), nullptr), kJsonType);
                return;
            }
            std::string body;
            bool tooLarge = false;
            // Past the limit the body is read on and dropped, so that the connection stays in step
            // and none of it is taken for a request of its own.
            reader([&](const char* data, size_t length) {
                // Once set, the flag stays set, so a small later piece is not appended after a
                // dropped one. With 1,048,000 bytes held, a piece of 1,000 would pass the limit
                // and is dropped; a body of exactly 1,048,576 bytes is still accepted.
                tooLarge = tooLarge || body.size() + length > kMaxBodyBytes;
                if (!tooLarge) {
                    body.append(data, length);
                }
                // Returning false would abort the read and leave the rest of the body on the
                // connection.
                return true;
            });
            if (tooLarge) {
                response.status = 413;
                response.set_content(envelope(413, statusMessage(413), nullptr), kJsonType);
                return;
            }
            answer(route, request, body, response);
        });
    }
    for (const char* folder : {"covers", "icons"}) {
        auto dir = options_.seedDir / folder;
        // A seed folder without covers or icons is accepted; requests for those pictures are then
        // answered with 404.
        if (std::filesystem::is_directory(dir)) {
            server_->set_mount_point(std::string("/") + folder, dir.string());
        }
    }
    httplib::Server::HandlerWithResponse onError = [](const httplib::Request&, httplib::Response& response) {
        // A reply that already has a body, such as an error written by answer() or the 413 and 415
        // above, keeps its own message. Only errors raised by the library itself, such as an
        // unknown path, get the general text.
        if (!response.body.empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        response.set_content(envelope(response.status, statusMessage(response.status), nullptr), kJsonType);
        return httplib::Server::HandlerResponse::Handled;
    };
    server_->set_error_handler(onError);
    // Catches what gets past the catch blocks in answer(), for example a failure while the body is
    // being read. The client learns only that the service failed.
    server_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content(envelope(500, statusMessage(500), nullptr), kJsonType);
        });
}

// Answers one request whose body is complete. The checks run from cheap to costly: header and JSON
// first, then the wait for the writer, then a connection and the lookup of the user. Any step may
// throw; the catch blocks turn that into a status and message, and the reply is built once at the
// end.
void AppService::answer(const ApiRoute& route, const httplib::Request& request, const std::string& bodyText,
                        httplib::Response& response) {
    auto started = std::chrono::steady_clock::now();
    int status = 200;
    std::string message = "success";
    ReplyData data(nullptr);
    try {
        // The open-app request is how a device gets its id, so it never carries one.
        int64_t userId = route.path == "/app/user/openApp" ? 0 : userIdFrom(request);
        RequestBody body = RequestBody::parse(bodyText);
        // Before taking a connection, so that a wait for the writer holds none.
        if (route.reads == ActivityRead::Own) {
            // Returns at once for a guest, whose records are not tracked by user.
            shared_->activity->awaitUser(userId);
        } else if (route.reads == ActivityRead::All) {
            shared_->activity->awaitAll();
        }
        auto db = pool_->acquire();
        // Applies to guest operations too: whoever sends an id must be known, and only a missing
        // or zero id counts as a guest.
        if (userId != 0) {
            auto known = db->prepare("SELECT 1 FROM users WHERE id = ?1");
            known.bind(1, userId);
            if (!known.step()) {
                throw ApiError(401, "unknown user id " + std::to_string(userId));
            }
        }
        // An id other than 0 was found in the users table just above, so only guests are left to
        // refuse here.
        if (route.access == Access::Member && userId == 0) {
            throw ApiError(401, "this operation needs a user id: open the app first");
        }
        // The clock is read after the waits, so handlers work with the time at which they start,
        // not the time the request arrived.
        ApiCall call{body, userId, *db, *shared_, shared_->clock()};
        data = route.handler(call);
    } catch (const ApiError& error) {
        // ApiError is itself a std::exception and has to be caught before the general case. Its
        // text is meant for the caller, while the other two send a fixed sentence and keep the
        // details in the log.
        status = error.status();
        message = error.what();
    } catch (const DbError& error) {
        status = 500;
        message = "the service could not read or write its store";
        ServiceLog::error(route.path + ": " + error.what());
    } catch (const std::exception& error) {
        status = 500;
        message = "internal service failure";
        ServiceLog::error(route.path + ": " + error.what());
    }
    response.status = status;
    // A text reply already carries its envelope, so it is moved out as it is; wrapping it again
    // would nest one envelope in another.
    if (status == 200 && data.isText) {
        response.body = std::move(data.text);
    } else {
        response.body = envelope(status, message, status == 200 ? std::move(data.value) : Json());
    }
    // The body was assigned directly rather than through set_content(), so the content type has to
    // be set here.
    response.set_header("Content-Type", kJsonType);
    // Asked first so that the line is not put together when debug logging is off. The time
    // includes waiting for the writer and for a connection, but not receiving the body.
    if (ServiceLog::enabled(ServiceLogLevel::Debug)) {
        auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        ServiceLog::debug("POST " + route.path + " " + std::to_string(status) + " " +
                          std::to_string(us.count()) + " us");
    }
}

}  // namespace service

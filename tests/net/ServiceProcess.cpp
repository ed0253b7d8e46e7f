/*
 * Runs the service executable as a child process and learns from its standard output where it
 * listens. The constructor spawns it on port 0, leaving the choice of a free port to the system,
 * and returns once the ready line has supplied the URL. stop() ends the child and closes the pipe,
 * and marks both as gone so that it can be repeated.
 */
#include "ServiceProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

extern char** environ;

namespace nettest {

namespace {

constexpr std::string_view kReady = "ready on ";

}  // namespace

ServiceProcess::ServiceProcess(const std::filesystem::path& executable, const std::filesystem::path& db,
                               const std::vector<std::string>& extra) {
    std::vector<std::string> args = {executable.string(), "--port",      "0",    "--db",
                                     db.string(),         "--log-level", "error"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must not change or move before the spawn.
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("service process: pipe() failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next; while it stayed open, read() could not report end of
    // file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    output_ = pipeFds[0];
    // posix_spawn returns the error number itself and leaves the pid unspecified on failure, hence
    // the reset.
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("service process: cannot start " + executable.string());
    }

    try {
        waitUntilReady();
    } catch (const std::runtime_error&) {
        // The destructor does not run when a constructor throws, so the child is ended here.
        stop();
        throw;
    }
}

void ServiceProcess::waitUntilReady() {
    // Read standard output until the ready line; a debug build seeds its database first.
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // Output may arrive in pieces, so the loop wants the marker and a line end after it; otherwise
    // the URL could be cut short.
    while (seen.find('\n', seen.find(kReady)) == std::string::npos ||
           seen.find(kReady) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            throw std::runtime_error("service process: no ready line; output was: " + seen);
        }
        pollfd waiting{output_, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            // After a time-out or an interrupted poll, the deadline check above decides whether to
            // go on.
            continue;
        }
        char buffer[512];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            throw std::runtime_error("service process: exited before it was ready; output was: " + seen);
        }
        seen.append(buffer, static_cast<size_t>(got));
    }
    const size_t start = seen.find(kReady) + kReady.size();
    url_ = seen.substr(start, seen.find('\n', start) - start);
    while (!url_.empty() && (url_.back() == '\r' || url_.back() == ' ')) {
        url_.pop_back();
    }
}

ServiceProcess::~ServiceProcess() {
    stop();
}

void ServiceProcess::stop() {
    // Only a positive pid names a single process; kill() with 0 or -1 would signal many. The wait
    // collects the child and lasts until it has exited.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
}

}  // namespace nettest

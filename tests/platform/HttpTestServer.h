#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/HttpClient.h"

namespace testkit {

// A temporary folder removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A self-signed certificate (usable as its own CA file) with its key, written as PEM files.
struct TestCertificate {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
};

// Generates a fresh key and a certificate for the given subject alternative names
// (OpenSSL syntax, e.g. "DNS:localhost,IP:127.0.0.1") into the folder.
TestCertificate makeSelfSignedCertificate(const std::filesystem::path& folder, const std::string& name,
                                          const std::string& altNames);

// A cpp-httplib server on a free loopback port, run on its own thread until destroyed.
class LoopbackServer {
public:
    // Plain HTTP.
    LoopbackServer();
    // HTTPS with the given certificate and key.
    LoopbackServer(const TestCertificate& certificate);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Register handlers before start().
    httplib::Server& server() { return *server_; }
    void start();
    int port() const { return port_; }
    // Base URL without a trailing slash, e.g. "http://127.0.0.1:43210".
    std::string url() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    int listenFd_ = -1;
    bool https_ = false;
};

// A loopback port on which nothing listens (connection refused).
int closedLoopbackPort();

// A loopback socket that accepts connections into its backlog and never answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Polls the client like a frame loop (one poll per "frame") until the transfer is done or the
// limit passes; returns whether it finished.
bool pumpUntilDone(platform::HttpClient& client, const platform::HttpTransfer& transfer,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testkit

#include "HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <stdexcept>

namespace testkit {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() /
            ("shelfguide-test-" + std::to_string(random()) + "-" + std::to_string(::getpid()));
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what + " failed");
    }
}

void addExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

}  // namespace

TestCertificate makeSelfSignedCertificate(const fs::path& folder, const std::string& name,
                                          const std::string& altNames) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    check(key != nullptr, "key generation");
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
    check(cert != nullptr, "certificate allocation");
    X509_set_version(cert.get(), 2);
    std::random_device random;
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(random() & 0x7fffffff));
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert.get(), subject);
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_subject_alt_name, altNames);
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    TestCertificate result{folder / (name + "-cert.pem"), folder / (name + "-key.pem")};
    FILE* certOut = std::fopen(result.certFile.c_str(), "wb");
    check(certOut != nullptr, "opening the certificate file");
    const bool certWritten = PEM_write_X509(certOut, cert.get()) == 1;
    std::fclose(certOut);
    check(certWritten, "writing the certificate");
    FILE* keyOut = std::fopen(result.keyFile.c_str(), "wb");
    check(keyOut != nullptr, "opening the key file");
    const bool keyWritten =
        PEM_write_PrivateKey(keyOut, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(keyOut);
    check(keyWritten, "writing the key");
    return result;
}

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackServer::LoopbackServer(const TestCertificate& certificate)
    : server_(
          std::make_unique<httplib::SSLServer>(certificate.certFile.c_str(), certificate.keyFile.c_str())),
      https_(true) {
    if (!server_->is_valid()) {
        throw std::runtime_error("test server: the certificate or key was not accepted");
    }
}

LoopbackServer::~LoopbackServer() {
    server_->stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LoopbackServer::start() {
    // One request per connection: otherwise stop() waits for idle keep-alive connections to time out.
    server_->set_keep_alive_max_count(1);
    // cpp-httplib listens with a backlog of 5, so a dozen simultaneous connects lose SYNs and wait a
    // second for the retry: keep the listening socket and listen again with a longer queue.
    server_->set_socket_options([this](socket_t fd) {
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd_ = fd;
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0 || listenFd_ < 0) {
        throw std::runtime_error("test server: no free loopback port");
    }
    if (::listen(listenFd_, 128) != 0) {
        throw std::runtime_error("test server: listen() failed");
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("test server: did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string LoopbackServer::url() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

namespace {

// Binds a TCP socket to an ephemeral loopback port and returns (fd, port).
std::pair<int, int> bindLoopback() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        throw std::runtime_error("test socket: socket() failed");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("test socket: bind() failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return {fd, ntohs(address.sin_port)};
}

}  // namespace

int closedLoopbackPort() {
    auto [fd, port] = bindLoopback();
    ::close(fd);
    return port;
}

SilentListener::SilentListener() {
    std::tie(fd_, port_) = bindLoopback();
    if (::listen(fd_, 16) != 0) {
        ::close(fd_);
        throw std::runtime_error("test socket: listen() failed");
    }
}

SilentListener::~SilentListener() {
    ::close(fd_);
}

bool pumpUntilDone(platform::HttpClient& client, const platform::HttpTransfer& transfer,
                   std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!transfer.done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testkit

// shelfguide-service: the reference app service, and its small administration command.
#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "service/Admin.h"
#include "service/Coverage.h"
#include "service/FeedbackPhotos.h"
#include "service/AppService.h"
#include "service/Schema.h"
#include "service/SeedLoader.h"
#include "service/ServiceLog.h"
#include "service/TimeText.h"
#include "service/marc/MarcImportCommand.h"

namespace {

// Runs the service until SIGINT or SIGTERM arrives. After start() the main thread only waits, then
// stops the app and returns 0. An exception from the constructor or from start() passes through to
// main, which prints it and exits with 1.
int serve(service::ServiceOptions options) {
    // A client that hangs up mid-reply must cost one reply, never the process.
    signal(SIGPIPE, SIG_IGN);
    // Signals are taken by sigwait below, so they must be blocked before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the signal mask of the thread that creates it, so blocking here covers
    // the threads started later. A thread with these signals unblocked could take SIGTERM by its
    // default action, which ends the process before app.stop() runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    service::AppService app(options);
    app.start();
    // Printed only once start() has returned. std::endl flushes the line, so a parent process
    // reading stdout through a pipe sees it at once and not when the buffer fills.
    std::cout << "shelfguide-service ready on " << app.baseUrl() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    service::ServiceLog::info("stopping on signal " + std::to_string(received));
    app.stop();
    return 0;
}

}  // namespace

// Parses the command line, then either runs one admin subcommand on an existing store or serves.
// The exit status is 0 for success, 1 for a failure while running and 2 for a usage error; the
// MARC import and coverage commands return a status of their own.
int main(int argc, char** argv) {
    CLI::App cli{"shelfguide-service: the library's app service (catalogue, places, notices, users)"};
    service::ServiceOptions options;
    options.seedDir = service::defaultSeedDir();
    std::string logLevel = "info";
    std::string db;
    // Text options are bound to local strings and copied into options after parsing. Starting from
    // the default folder lets --help show it and keeps it in force when --seed is not given.
    std::string seed = options.seedDir.string();
    std::string cert;
    std::string key;
    cli.add_option("--port", options.port, "TCP port to listen on (0 picks a free one)")
        ->capture_default_str();
    // Not marked required, because the admin command has a --db of its own and must parse without
    // this one. The check for an empty value comes after the admin branch.
    cli.add_option("--db", db, "SQLite database file; created and seeded on first start");
    cli.add_option("--bind", options.bind, "address to listen on")->capture_default_str();
    cli.add_option("--cert", cert, "certificate file (PEM): serve HTTPS");
    cli.add_option("--key", key, "private key file (PEM) of the certificate");
    cli.add_option("--seed", seed, "seed folder used when the database is new")->capture_default_str();
    cli.add_option("--public-url", options.publicUrl,
                   "origin that picture addresses start with (default: this service's own address)");
    cli.add_option("--threads", options.threads,
                   "connection threads (an idle kept-alive connection holds one)")
        ->capture_default_str();
    cli.add_option("--log-level", logLevel, "off, error, info or debug")->capture_default_str();

    auto* admin = cli.add_subcommand("admin", "administer a service database (works while it runs)");
    // Exactly one subcommand is accepted, so the chain of parsed() tests further down finds one
    // match.
    admin->require_subcommand(1);
    std::string adminDb;
    admin->add_option("--db", adminDb, "database file of the service (it must exist)")->required();
    // message is bound by both add-notice and reply-feedback, and feedbackId by both
    // reply-feedback and feedback-photos. Sharing them works because a single run accepts only one
    // of these subcommands.
    std::string message;
    int64_t feedbackId = 0;
    std::string booksFile;
    bool unanswered = false;
    auto* addNotice = admin->add_subcommand("add-notice", "publish a venue notice for every user");
    addNotice->add_option("--message", message, "notice text")->required();
    auto* listFeedback = admin->add_subcommand("list-feedback", "print the feedback messages");
    listFeedback->add_flag("--unanswered", unanswered, "only those without a reply");
    auto* reply =
        admin->add_subcommand("reply-feedback", "answer a feedback message with a notice to its sender");
    reply->add_option("--id", feedbackId, "feedback id (see list-feedback)")->required();
    reply->add_option("--message", message, "reply text")->required();
    std::string photosOut;
    auto* photos = admin->add_subcommand("feedback-photos", "write the photos sent with a feedback message");
    photos->add_option("--id", feedbackId, "feedback id (see list-feedback)")->required();
    photos->add_option("--out", photosOut, "folder to write them into")->required();
    auto* import = admin->add_subcommand("import-catalogue", "replace the books and holdings");
    import->add_option("--books", booksFile, "books file, one JSON object per line")
        ->required()
        ->check(CLI::ExistingFile);
    // This and coverage live in main's scope because they are read again after parsing. Their
    // command pointers must be set by the two add calls, since the dispatch below dereferences
    // them.
    service::marc::MarcImportCommand marcImport;
    service::marc::addMarcImportCommand(*admin, marcImport);
    service::CoverageCommand coverage;
    service::addCoverageCommand(*admin, coverage);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a ParseError that exits 0; any other is a usage error.
        return cli.exit(e) == 0 ? 0 : 2;
    }

    // Has no value until parseLevel succeeds, so setLevel must stay behind the check. The level is
    // checked for admin commands too, before any store is touched.
    service::ServiceLogLevel level;
    if (!service::ServiceLog::parseLevel(logLevel, level)) {
        std::cerr << "--log-level must be off, error, info or debug, not \"" << logLevel << "\"\n";
        return 2;
    }
    service::ServiceLog::setLevel(level);
    // Holds the default or the --seed value by now. It has to be copied before the branch, as
    // prepareStore and the service both take the folder from options.
    options.seedDir = seed;

    try {
        // Each path through this block returns, so an admin command never starts the service. The
        // store comes from admin's own --db; the top-level one is not looked at here.
        if (admin->parsed()) {
            // A mistyped path must not quietly become a new store that the service never reads.
            if (!std::filesystem::is_regular_file(adminDb)) {
                std::cerr << "shelfguide-service: no service database at " << adminDb
                          << " (start the service with --db once to create it)\n";
                return 1;
            }
            // Runs on the path before Db opens it, so that the command below works on the store as
            // prepareStore leaves it.
            service::prepareStore(adminDb, options.seedDir);
            service::Db store(adminDb);
            int64_t now = service::systemNowMs();
            if (addNotice->parsed()) {
                std::cout << "notice " << service::addNotice(store, message, now) << " published\n";
            } else if (reply->parsed()) {
                std::cout << "reply notice " << service::replyToFeedback(store, feedbackId, message, now)
                          << " sent for feedback " << feedbackId << "\n";
            } else if (listFeedback->parsed()) {
                // Each message is one line of five tab-separated columns: id, time, user, state
                // and text. A replyNotice of 0 means open. Photo lines follow their message and
                // start with a tab, so a script can tell them apart by the empty first column.
                for (const auto& entry : service::listFeedback(store, unanswered)) {
                    std::cout << entry.id << "\t" << entry.time << "\tuser " << entry.appUser << "\t"
                              << (entry.replyNotice != 0 ? "answered" : "open") << "\t"
                              << service::printableText(entry.message) << "\n";
                    for (const auto& photo : service::feedbackPhotos(store, entry.id)) {
                        std::cout << "\tphoto " << photo.name << " (" << photo.type << ", " << photo.bytes
                                  << " bytes)\n";
                    }
                }
            } else if (photos->parsed()) {
                // Paths go out one to a line with nothing around them, so another command can read
                // them. An empty result prints nothing and still exits with 0.
                for (const auto& file : service::exportFeedbackPhotos(store, feedbackId, photosOut)) {
                    std::cout << file.string() << "\n";
                }
            } else if (import->parsed()) {
                auto counts = service::importCatalogue(store, booksFile);
                std::cout << "imported " << counts.books << " books with " << counts.holdings
                          << " holdings\n";
            } else if (marcImport.command->parsed()) {
                // Returned directly so that the import's own status becomes the exit status;
                // falling through would report 0 whatever happened.
                return service::marc::runMarcImport(store, marcImport, std::cout, std::cerr);
            } else if (coverage.command->parsed()) {
                return service::runCoverage(store, coverage, std::cout, std::cerr);
            }
            return 0;
        }
        if (db.empty()) {
            std::cerr << "--db FILE is required (see --help)\n";
            return 2;
        }
        options.db = db;
        options.certFile = cert;
        options.keyFile = key;
        return serve(options);
    } catch (const std::exception& error) {
        std::cerr << "shelfguide-service: " << error.what() << "\n";
        return 1;
    }
}

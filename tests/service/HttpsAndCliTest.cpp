/*
 * Runs the service from the outside: over HTTPS within the test process, and as the built
 * executable with its server and admin commands. The tests work in temporary folders, mostly on a
 * copy of a seeded database, and judge commands by exit status and output. Admin commands change
 * the database file in their own process, so the test opens the file itself to prepare rows
 * beforehand and to check the result afterwards.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "ServiceFixture.h"
#include "service/Admin.h"
#include "service/BookSearch.h"
#include "service/Database.h"

namespace servicetest {
namespace {

const std::string kExecutable = std::string(SG_BINARY_DIR) + "/service/shelfguide-service";

TEST(ServiceHttps, ServesWithACertificateThatClientsVerify) {
    TempDir dir;
    auto cert = dir.path() / "cert.pem";
    auto key = dir.path() / "key.pem";
    auto [status, output] =
        runCommand("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1 -keyout " +
            key.string() + " -out " + cert.string());
    ASSERT_EQ(status, 0) << output;
    service::ServiceOptions options;
    // Port 0 lets the system pick a free port. The real one is known after start() and is read
    // through app.port().
    options.port = 0;
    options.db = seededDatabaseCopy(dir.path());
    options.certFile = cert;
    options.keyFile = key;
    service::AppService app(options);
    app.start();
    ASSERT_EQ(app.baseUrl().rfind("https://127.0.0.1:", 0), 0u) << app.baseUrl();

    httplib::SSLClient trusting("127.0.0.1", app.port());
    trusting.set_ca_cert_path(cert.c_str());
    trusting.enable_server_certificate_verification(true);
    auto reply = trusting.Post("/app/book/classno", "{}", "application/json");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(Json::parse(reply->body)["data"]["I"], "文学");

    // Without the certificate among its trusted ones a verifying client refuses the service.
    httplib::SSLClient stranger("127.0.0.1", app.port());
    // The CA path names a file that was not created in this folder, so the service's certificate
    // has nothing to chain to.
    stranger.enable_server_certificate_verification(true);
    stranger.set_ca_cert_path((dir.path() / "none.pem").c_str());
    EXPECT_FALSE(stranger.Post("/app/book/classno", "{}", "application/json"));

    // Protocols older than TLS 1.2 are refused at the handshake.
    std::string connect =
        "echo | timeout 10 openssl s_client -connect 127.0.0.1:" + std::to_string(app.port()) + " -CAfile " +
        cert.string() + " -cipher DEFAULT@SECLEVEL=0 ";
    // The TLS 1.2 run is the control: it proves that the command line itself works, so the
    // failures below come from the protocol version. Security level 0 keeps the client's own
    // policy from ruling out the old versions first, and the piped echo ends the session instead
    // of leaving it waiting for input.
    auto [modern, modernOut] = runCommand(connect + "-tls1_2");
    EXPECT_EQ(modern, 0) << modernOut;
    for (const char* old : {"-tls1_1", "-tls1"}) {
        auto [refused, refusedOut] = runCommand(connect + old);
        EXPECT_NE(refused, 0) << old << ": " << refusedOut;
    }

    // A certificate without its key must stop the start with an exception rather than let the
    // service come up.
    service::ServiceOptions half = options;
    half.keyFile.clear();
    EXPECT_THROW(service::AppService(half).start(), std::runtime_error);
}

TEST(ServiceCommand, StartsFromAnyFolderSaysReadyAndStopsOnSignal) {
    TempDir dir;
    // The pipe carries the child's standard output, so the parent can wait for the ready line
    // instead of guessing how long the start takes.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // After dup2 standard output is the pipe, and both original descriptors are closed so that
        // the started program does not inherit them.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(dir.path().c_str()) != 0) {
            // _exit leaves the child without running the exit handlers or flushing the buffers
            // copied from the test process. The codes differ, 126 for a failed chdir and 127 for a
            // failed exec, so the two can be told apart.
            _exit(126);
        }
        // The seed folder is the source tree's default, found from any working folder.
        execl(kExecutable.c_str(), kExecutable.c_str(), "--port", "0", "--db", "store.db", "--log-level",
              "error", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its own write end. Otherwise read would not see end of file if the
    // child died before printing a line, and the loop below would block for good.
    close(out[1]);
    std::string line;
    char c = 0;
    // Reading one byte at a time stops right at the newline. An early end of file also ends the
    // loop, and the prefix check then fails with whatever was printed.
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        line.push_back(c);
    }
    close(out[0]);
    const std::string ready = "shelfguide-service ready on http://127.0.0.1:";
    ASSERT_EQ(line.rfind(ready, 0), 0u) << line;
    // What follows the prefix in the ready line is the port number the system chose.
    httplib::Client client("http://127.0.0.1:" + line.substr(ready.size()));
    auto reply = client.Post("/app/manual/list", "{\"pageNum\":1,\"pageSize\":1}", "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    // WIFEXITED rules out death by the signal itself: the service has to handle SIGTERM and return
    // 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The relative --db path was resolved against the child's working folder.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "store.db"));
}

TEST(ServiceCommand, HelpListsTheOptionsAndBadOptionsFail) {
    auto [status, help] = runCommand(kExecutable + " --help");
    EXPECT_EQ(status, 0);
    // The list includes the admin command, so help has to mention it beside the options.
    for (const char* option :
         {"--port", "--db", "--bind", "--cert", "--key", "--seed", "--log-level", "admin"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_NE(runCommand(kExecutable + " --port 1 --db /tmp/x.db --log-level loud").first, 0);
    EXPECT_NE(runCommand(kExecutable + " --port 1").first, 0);
}

// Drives the admin commands one after another against a single database, where later steps build
// on earlier ones: the reply needs the feedback inserted first, and the failed import needs a
// successful one before it to have something to preserve. The final queries look at what the whole
// sequence left in the store.
TEST(ServiceCommand, AdminAddsNoticesRepliesToFeedbackAndImportsACatalogue) {
    TempDir dir;
    auto db = seededDatabaseCopy(dir.path());
    std::string admin = kExecutable + " admin --db " + db.string() + " ";
    auto [added, addOut] = runCommand(admin + "add-notice --message '馆内 Wi-Fi 已升级'");
    ASSERT_EQ(added, 0) << addOut;
    int64_t feedbackId = 0;
    {
        // The row is inserted directly, since no service is running here. The block closes this
        // connection before the next command opens the file.
        service::Db store(db.string());
        store.exec(
            "INSERT INTO feedback(app_user, message, img_path, at_ms) VALUES(77, '希望延长开放时间', '', 0)");
        feedbackId = store.lastInsertId();
    }
    {
        // A user's text must not be able to drive the administrator's terminal.
        service::Db store(db.string());
        store.prepare("INSERT INTO feedback(app_user, message, img_path, at_ms) VALUES(78, ?1, '', 0)")
            .bind(1, "清屏\x1b[2J\n假的一行\xc2\x9b" "31m")
            .run();
    }
    auto [listed, listOut] = runCommand(admin + "list-feedback --unanswered");
    EXPECT_EQ(listed, 0);
    EXPECT_NE(listOut.find("希望延长开放时间"), std::string::npos) << listOut;
    // Control characters are listed as visible escapes: ESC becomes the four characters \x1b, the
    // newline becomes \n, and the two-byte control C2 9B becomes \x9b. The checks after this make
    // sure the raw forms are absent as well.
    EXPECT_NE(listOut.find("清屏\\x1b[2J\\n假的一行\\x9b31m"), std::string::npos) << listOut;
    EXPECT_EQ(listOut.find('\x1b'), std::string::npos);
    EXPECT_EQ(listOut.find("\xc2\x9b"), std::string::npos);

    // A mistyped database path is refused, not made into a new store.
    auto typo = dir.path() / "typo.db";
    auto [missing, missingOut] =
        runCommand(kExecutable + " admin --db " + typo.string() + " add-notice --message x");
    EXPECT_NE(missing, 0);
    EXPECT_NE(missingOut.find("no service database"), std::string::npos) << missingOut;
    EXPECT_FALSE(std::filesystem::exists(typo));
    EXPECT_EQ(
        runCommand(admin + "reply-feedback --id " + std::to_string(feedbackId) + " --message '已延长至21点'").first,
        0);
    EXPECT_NE(runCommand(admin + "reply-feedback --id 999999 --message x").first, 0);
    // Once answered, the feedback drops out of the unanswered list.
    EXPECT_EQ(runCommand(admin + "list-feedback --unanswered").second.find("希望延长开放时间"), std::string::npos);

    auto books = dir.path() / "books.jsonl";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the import reads it.
    std::ofstream(books) << R"({"bookrecno":5,"title":"唯一的书","author":"某人 著","isbn":"9787000000001"})"
                         << "\n";
    auto [imported, importOut] = runCommand(admin + "import-catalogue --books " + books.string());
    EXPECT_EQ(imported, 0) << importOut;
    std::ofstream(dir.path() / "broken.jsonl") << "{\"bookrecno\":6,\"title\":\"x\"}\n{not json\n";
    auto [failed, failOut] =
        runCommand(admin + "import-catalogue --books " + (dir.path() / "broken.jsonl").string());
    EXPECT_NE(failed, 0);
    EXPECT_NE(failOut.find("broken.jsonl:2"), std::string::npos) << failOut;

    service::Db store(db.string());
    auto count = store.prepare("SELECT count(*), min(title) FROM books");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.getInt(0), 1) << "a failed import must leave the previous catalogue";
    EXPECT_EQ(count.getText(1), "唯一的书");
    // The reply reaches user 77 as exactly one SUGGEST notice. The refused reply to id 999999 must
    // add none.
    auto notices =
        store.prepare("SELECT count(*) FROM notices WHERE app_user = 77 AND notice_type = 'SUGGEST'");
    ASSERT_TRUE(notices.step());
    EXPECT_EQ(notices.getInt(0), 1);

    // Both text indexes follow the import: short and long texts find the new book, not the old ones.
    service::ServiceShared shared;
    // Runs a title search on the open store without a server and parses the JSON text that
    // writeSearchHits puts out.
    auto titles = [&](const std::string& word) {
        std::string text;
        service::writeSearchHits(store, shared, service::BookSearchWay::Title, word, {1, 100}, text);
        return Json::parse(text);
    };
    for (const std::string& word : {std::string("唯一"), std::string("唯一的书")}) {
        Json found = titles(word);
        ASSERT_EQ(found.size(), 1u) << word;
        // The record number was imported as the number 5 but comes out of the search as text.
        EXPECT_EQ(found[0]["bookrecno"], "5");
    }
    EXPECT_TRUE(titles("简史").empty());
}

}  // namespace
}  // namespace servicetest

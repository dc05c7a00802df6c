// The device-to-device transfer of the store against a fake of the API server's six steps:
// send from one device, receive on another, and the refusals, failures and time-outs.

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <string>

#include "StoreFixture.h"
#include "runtime/net/Base64.h"
#include "runtime/net/HttpClient.h"
#include "support/FakeServer.h"
#include "support/LoopDriver.h"

namespace zemdo::test {
namespace {

using rt::Value;

// The server's side: issues a key and an id, keeps uploads by key, hands them out, compares a
// check copy with the upload. Replies are URL-encoded fields; jsonStr goes out as plain Base64,
// "+" included, as a server that does not escape it would send it.
class TransferServer {
public:
    // The handlers capture this, so the object must stay where it was built while the server runs.
    // Those that read or write upload and download hold m while they do. The routes are set before
    // start(), and a test changes one step later by registering another reply for the same path.
    TransferServer() {
        server.respond("/ikou_ver2/get_savekey.php", [this](const RecordedRequest&) {
            return FakeReply{200, "res_stat=ok&savekey=" + key + "&rand_id=" + id};
        });
        // The reply echoes the codes found in the request, not the server's own key and id, so the
        // client reads back exactly what it sent.
        server.respond("/ikou_ver2/save_json.php", [this](const RecordedRequest& r) {
            std::lock_guard lock(m);
            upload = r.formField("jsonStr").value_or("");
            return FakeReply{200, "res_stat=ok&savekey=" + *r.formField("savekey") +
                                      "&rand_id=" + *r.formField("rand_id")};
        });
        server.respond("/ikou_ver2/save_get.php", [this](const RecordedRequest& r) {
            std::lock_guard lock(m);
            // formField gives an optional, and an empty one is unequal to any string, so a request
            // that lacks a code is refused like one with a wrong code.
            if (r.formField("savekey") != key || r.formField("rand_id") != id)
                return FakeReply{200, "res_stat=ng"};
            // served alters just the savekey stated in the reply, after the request has matched
            // the real key. The database in jsonStr stays as it was, so the two can be made to
            // disagree.
            return FakeReply{200, "res_stat=ok&savekey=" + served.value_or(key) + "&rand_id=" + id +
                                      "&jsonStr=" + download.value_or(upload)};
        });
        server.respond("/ikou_ver2/save_check.php", [this](const RecordedRequest& r) {
            std::lock_guard lock(m);
            // The check copy is held against what save_get hands out: download when a test set it,
            // otherwise the upload. The Base64 text must come back character for character to get
            // "ok".
            bool same = r.formField("jsonStr") == download.value_or(upload);
            return FakeReply{200, same ? "res_stat=ok" : "res_stat=ng"};
        });
        server.reply("/ikou_ver2/save_can.php", {200, "res_stat=ok"});
        server.reply("/ikou_ver2/save_comp.php", {200, "res_stat=ok"});
        server.start();
    }
    std::string domain() const { return "127.0.0.1:" + std::to_string(server.port()); }
    // Gives the paths without the cache query, which differs from run to run, so a test can
    // compare the whole sequence with a fixed list.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.path);
        return out;
    }

    FakeServer server;
    std::mutex m;
    std::string key = "Ab3d1234";
    std::string id = "9z8y";
    std::string upload;                   // Base64 of the uploaded file
    std::optional<std::string> download;  // served instead of the upload
    std::optional<std::string> served;    // savekey reported instead of the issued one
};

// Every request's target is its path and one "?" before the client's cache query.
void expectOneQueryAfterThePath(const std::vector<RecordedRequest>& requests) {
    // regex_match has to cover the whole target, so a second "?", a missing number or anything
    // after xtime's digits fails. "/ikou_ver2/save_can.php?xram=1&xtime=2" would pass.
    for (const auto& r : requests)
        EXPECT_TRUE(
            std::regex_match(r.target, std::regex(R"(/ikou_ver2/\w+\.php\?xram=\d+&xtime=\d+)")))
            << r.target;
}

// One device: a store run with its own loop and HTTP client.
struct Device {
    // The member order matters: client is built from run's loop, so run comes first. Destruction
    // goes the other way, letting go of the store, then the client, then the run.
    StoreRun run;
    std::shared_ptr<rt::HttpClient> client = std::make_shared<rt::HttpClient>(*run.loop);
    std::shared_ptr<MySqlLite> so;

    explicit Device(const TransferServer& server) {
        // The current client is one setting for the whole process, and the destructor clears it.
        // Two devices must therefore not be alive together, which is why the tests close the
        // sending device's block before they build the receiving one.
        rt::HttpClient::setCurrent(client);
        so = run.open();
        so->setTransferServer(server.domain(), 184);
    }
    ~Device() { rt::HttpClient::setCurrent(nullptr); }
    // A restart yields another store object, so the transfer server has to be set again on it. so
    // is replaced as well, and the returned pointer is the same store.
    std::shared_ptr<MySqlLite> restart(const TransferServer& server) {
        so = run.restart();
        so->setTransferServer(server.domain(), 184);
        return so;
    }
    bool wait(const std::function<bool()>& done) { return runUntil(*run.loop, done); }
};

// ok starts at -1, which no callback in these tests reports: 0 is failure and 1 success. Any value
// from 0 up therefore means the answer has arrived.
struct SendResult {
    int ok = -1;
    std::string key, id;
};

// Turns the callback into a return value by running the device's loop until ok leaves -1. If the
// answer never comes, the expectation fails and the caller gets -1 with empty codes.
SendResult send(Device& d) {
    SendResult r;
    d.so->sendSaveData([&r](int ok, const std::string& k, const std::string& i) {
        r = SendResult{ok, k, i};
    });
    EXPECT_TRUE(d.wait([&] { return r.ok >= 0; }));
    return r;
}

// Works like send(), but returns as soon as the callback is heard. Requests that the store makes
// after answering may still be on their way then.
int receive(Device& d, const std::string& key, const std::string& id) {
    int got = -1;
    d.so->getSaveData(key, id, [&got](int ok) { got = ok; });
    EXPECT_TRUE(d.wait([&] { return got >= 0; }));
    return got;
}

// One value of each kind the save has to carry: a number, plain and non-ASCII text, an array
// nested in an array, and a typed vector. 0.25 is exact in binary, so it can be compared without a
// tolerance.
void fill(rt::Map& data) {
    data.set("stage", Value(12));
    // Three "~" bytes (0x7E) on a Base64 boundary encode as "fn5+". Eight in a row hold such an
    // aligned group wherever the text starts in the file: at worst two are lost to alignment, and
    // six remain.
    data.set("tilde", Value("~~~~~~~~"));  // its bytes make "+" in Base64
    data.set("name", Value("みるぼな"));
    data.set("flags", Value(rt::Array{true, Value(rt::Array{1, 2}), "x"}));
    rt::Vector v(rt::ElementType::Number);
    v.push(0.25);
    data.set("vec", Value(v));
}

TEST(Transfer, SendThenReceiveOnAnotherDeviceGivesEveryValueAfterItsRestart) {
    TransferServer server;
    rt::Map sent;
    {
        Device a(server);
        fill(a.so->data);
        a.so->flush();
        SendResult r = send(a);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.key, server.key);
        EXPECT_EQ(r.id, server.id);
        std::string user = a.so->data.get("bv_user_id").toString();
        EXPECT_TRUE(std::regex_match(user, std::regex("[a-zA-Z]{16}"))) << user;
        auto reqs = server.server.requests();
        // One send is two requests, the issue of the codes and then the upload. The assertion
        // stops the test here because the next lines index into the list.
        ASSERT_EQ(reqs.size(), 2u);
        EXPECT_EQ(reqs[0].formField("bv_user_id"), user);
        EXPECT_EQ(reqs[0].formField("app_id"), "184");
        EXPECT_EQ(server.paths(), (std::vector<std::string>{"/ikou_ver2/get_savekey.php",
                                                            "/ikou_ver2/save_json.php"}));
        expectOneQueryAfterThePath(reqs);
        EXPECT_EQ(*rt::Base64::decode(server.upload).value().data(), 'S');  // "SQLite format 3"
        // Makes sure the fixture does its work: without a "+" in the upload, the download below
        // would not show whether the client keeps an unescaped "+" instead of reading it as a
        // blank.
        EXPECT_NE(server.upload.find('+'), std::string::npos);

        SendResult again = send(a);  // a later send reuses the user id
        EXPECT_EQ(again.ok, 1);
        // Requests 0 and 1 belong to the first send, so index 2 is the second send's request for
        // codes.
        EXPECT_EQ(server.server.requests()[2].formField("bv_user_id"), user);
        // The expected values are taken after a restart, so they are what the file gives back,
        // including the entries the sends themselves added, and not what memory held.
        sent = a.restart(server)->data;
    }
    server.server.clearRequests();
    Device b(server);
    // A value the sender lacks, flushed to the receiver's file. Its absence after the restart
    // shows that the import replaces the save and does not merge into it.
    b.so->data.set("local", Value("only here"));
    b.so->flush();
    EXPECT_EQ(receive(b, server.key, server.id), 1);
    // The callback can be heard before the save_comp request reaches the server, so the list of
    // paths is read once the third request is in.
    ASSERT_TRUE(b.wait([&] { return server.server.requestCount() == 3; }));
    EXPECT_EQ(server.paths(),
              (std::vector<std::string>{"/ikou_ver2/save_get.php", "/ikou_ver2/save_check.php",
                                        "/ikou_ver2/save_comp.php"}));
    expectOneQueryAfterThePath(server.server.requests());
    EXPECT_TRUE(b.so->torikomiSaikidou);
    // Between the import and the restart, memory still holds the old save. A flush that went
    // through would write it over the received file, so it has to refuse.
    EXPECT_FALSE(b.so->flush());
    EXPECT_EQ(b.so->data.get("local").toString(), "only here") << "memory keeps the old values";
    EXPECT_FALSE(fsys::exists(b.run.temporary()));

    auto after = b.restart(server);
    EXPECT_FALSE(after->data.contains("local"));
    // Equal sizes together with the loop over sent prove the two maps equal: nothing is missing
    // and nothing is left over.
    ASSERT_EQ(after->data.size(), sent.size());
    for (const auto& [k, v] : sent) EXPECT_TRUE(sameValue(after->data.get(k), v)) << k;
}

struct RefusalCase {
    const char* name;
    // Runs after a good upload and before the receive, so it can spoil the server's codes or its
    // download.
    std::function<void(TransferServer&)> arrange;
    std::vector<std::string> paths;  // the requests the receive sends
};

class ReceiveRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReceiveRefusalTest, CallsBackZeroAndLeavesTheWorkingFile) {
    const auto& c = GetParam();
    TransferServer server;
    {
        Device a(server);
        fill(a.so->data);
        a.so->flush();
        ASSERT_EQ(send(a).ok, 1);
    }
    // Copied before arrange, which may change the server's codes. In WrongKeyAndId the player
    // still types "9z8y" while the server now expects "0000", so it answers res_stat=ng.
    const std::string key = server.key, id = server.id;  // what the player types
    c.arrange(server);
    server.server.clearRequests();
    Device b(server);
    b.so->data.set("local", Value("kept"));
    b.so->flush();
    std::string before = readFile(b.run.working());
    EXPECT_EQ(receive(b, key, id), 0);
    EXPECT_EQ(server.paths(), c.paths);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two binary files.
    EXPECT_TRUE(readFile(b.run.working()) == before);
    EXPECT_FALSE(fsys::exists(b.run.temporary()));
    EXPECT_FALSE(b.so->torikomiSaikidou);
    b.so->data.set("local", Value("still saved"));
    // A refusal at this stage leaves the store open: it goes on saving, and the value survives a
    // restart. A receive that fails at save_check behaves otherwise and ends writing for the run.
    EXPECT_TRUE(b.so->flush());
    EXPECT_EQ(b.restart(server)->data.get("local").toString(), "still saved");
}

// A refused download ends the exchange at once: no check copy is sent and no completion is
// reported.
const std::vector<std::string> kGetOnly{"/ikou_ver2/save_get.php"};

// Base64 of a database made by these statements.
std::string databaseOf(const std::string& sql) {
    // open and exec give a value that tests true on error, hence EXPECT_FALSE. The inner block
    // closes the connection before the file is read, so the bytes are those of a finished
    // database.
    fsys::path dir = makeTempFolder("zemdo-received");
    {
        SqlConnection c;
        EXPECT_FALSE(c.open(dir / "r.db", SqlConnection::Mode::ReadWriteCreate));
        EXPECT_FALSE(c.exec(sql)) << sql;
    }
    std::string bytes = readFile(dir / "r.db");
    fsys::remove_all(dir);
    return rt::Base64::encode(bytes);
}

// The row carries the key the fake server issues, so a database holding it cannot be refused for
// belonging to another save.
constexpr const char* kSaveRow = "INSERT INTO etc_data_zemdo VALUES ('savekey', 'Ab3d1234', 'P');";

INSTANTIATE_TEST_SUITE_P(
    Refusals, ReceiveRefusalTest,
    ::testing::Values(
        RefusalCase{"WrongKeyAndId", [](TransferServer& s) { s.id = "0000"; }, kGetOnly},
        RefusalCase{"SavekeyRowOfAnotherSave", [](TransferServer& s) { s.served = "Zz9Zz9Zz"; },
                    kGetOnly},
        RefusalCase{"NotADatabase",
                    [](TransferServer& s) { s.download = rt::Base64::encode("hello, world"); },
                    kGetOnly},
        RefusalCase{
            "DatabaseWithoutTheTable",
            [](TransferServer& s) { s.download = rt::Base64::encode(readFile(builtMaster())); },
            kGetOnly},
        RefusalCase{"NotBase64", [](TransferServer& s) { s.download = "%%%%"; }, kGetOnly},
        RefusalCase{"TableWithoutTheTypeColumn",
                    [](TransferServer& s) {
                        // The key matches and the table has the right name, which leaves the
                        // absent type column as the reason to refuse.
                        s.download = databaseOf(
                            "CREATE TABLE etc_data_zemdo (key TEXT PRIMARY KEY, value TEXT);"
                            "INSERT INTO etc_data_zemdo VALUES ('savekey', 'Ab3d1234');");
                    },
                    kGetOnly},
        RefusalCase{"TriggerThatWipesTheTableAtTheNextFlush",
                    [](TransferServer& s) {
                        // Table, columns and key row are all in order here, so the refusal has to
                        // come from the trigger. Once imported, it would empty the table on the
                        // first UPDATE.
                        s.download = databaseOf(
                            std::string("CREATE TABLE etc_data_zemdo (key TEXT NOT NULL, value "
                                        "TEXT, type TEXT, PRIMARY KEY (key ASC));") +
                            kSaveRow +
                            "CREATE TRIGGER wipe AFTER UPDATE ON etc_data_zemdo BEGIN DELETE "
                            "FROM etc_data_zemdo; END;");
                    },
                    kGetOnly}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Transfer, CheckTimeOutKeepsTheTemporaryFileAndStopsWriting) {
    TransferServer server;
    {
        Device a(server);
        fill(a.so->data);
        a.so->flush();
        ASSERT_EQ(send(a).ok, 1);
    }
    // Set after the sender has finished, so it affects the receiver alone. The reply is held for
    // 30 seconds, much longer than the test takes.
    server.server.reply("/ikou_ver2/save_check.php",
                        {200, "res_stat=ok", "text/plain", std::chrono::seconds(30)});
    server.server.clearRequests();
    Device b(server);
    b.so->data.set("local", Value("kept"));
    b.so->flush();
    std::string before = readFile(b.run.working());
    int got = -1;
    // Called directly and not through receive(), which would run the loop until the answer. The
    // test has to step in while the check is still open.
    b.so->getSaveData(server.key, server.id, [&got](int ok) { got = ok; });
    ASSERT_TRUE(b.wait([&] { return server.server.requestCount() == 2; }));
    // Both requests are out by now, so the clock is moved on by 5000 instead of being waited out.
    // The callback must have heard 0 when advanceTo returns.
    b.run.loop->advanceTo(b.run.loop->now() + 5000);
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(fsys::exists(b.run.temporary()));
    EXPECT_TRUE(readFile(b.run.working()) == before);
    EXPECT_FALSE(b.so->torikomiSaikidou);
    EXPECT_FALSE(b.so->flush()) << "the connections stay closed for the run";
    // With the server stopped before the restart, "kept" can come from nowhere but the device's
    // own files.
    server.server.stop();
    EXPECT_EQ(b.restart(server)->data.get("local").toString(), "kept");
}

TEST(Transfer, AnImportFailingAfterTheCheckRestoresTheLastFlushedValues) {
    TransferServer server;
    {
        Device a(server);
        fill(a.so->data);
        a.so->flush();
        ASSERT_EQ(send(a).ok, 1);
    }
    Device b(server);
    b.so->data.set("local", Value("backed up"));
    b.so->flush();
    // The backup now holds "backed up" while the working file goes on to "last flushed". The two
    // differ so that the final check tells which of them the store came back from.
    b.so->backupEXE();
    b.so->data.set("local", Value("last flushed"));
    b.so->flush();  // the run ends before the next screen change copies it
    b.restart(server);
    // The received copy is damaged on disk between the check and its replacing the working file.
    server.server.respond("/ikou_ver2/save_check.php", [tmp = b.run.temporary()](const auto&) {
        // 4096 bytes of "x" are no database, yet the reply still says ok. The damage therefore
        // comes after the check has passed, and the import is what fails.
        writeFile(tmp, std::string(4096, 'x'));
        return FakeReply{200, "res_stat=ok"};
    });
    EXPECT_EQ(receive(b, server.key, server.id), 0);
    // The answer is 0, but the flag is set as it is after a successful import, unlike in the
    // refusals before the check.
    EXPECT_TRUE(b.so->torikomiSaikidou);
    EXPECT_EQ(b.restart(server)->data.get("local").toString(), "last flushed");
}

TEST(Transfer, SendWithTheStoreClosedByARefusedCheckFailsInsteadOfUploadingAnOldCopy) {
    TransferServer server;
    {
        Device a(server);
        fill(a.so->data);
        a.so->flush();
        ASSERT_EQ(send(a).ok, 1);
    }
    server.server.reply("/ikou_ver2/save_check.php", {200, "res_stat=ng"});
    Device b(server);
    b.so->data.set("local", Value("kept"));
    b.so->flush();
    ASSERT_EQ(receive(b, server.key, server.id), 0);  // the connections stay closed for the run
    server.server.clearRequests();
    // The server still issues codes, so the send gets as far as its first request. It then has to
    // stop, as the list of paths shows by lacking save_json.
    SendResult r = send(b);
    EXPECT_EQ(r.ok, 0) << "the copy to upload cannot hold the issued key";
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/ikou_ver2/get_savekey.php"});
}

TEST(Transfer, RefusedConnectionFailsTheSend) {
    TransferServer server;
    Device a(server);
    // The device already has the server's address, so the send tries a port where nothing listens
    // any more. The callback must still be called, with 0 and empty codes.
    server.server.stop();
    SendResult r = send(a);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.key, "");
    EXPECT_EQ(a.so->data.get("savekey").toString(), "");
}

TEST(Transfer, CancelAnswersAndARaisingCallbackHearsZero) {
    TransferServer server;
    Device a(server);
    std::vector<int> heard;
    a.so->sendSaveCan(server.key, server.id, [&heard](int ok) { heard.push_back(ok); });
    ASSERT_TRUE(a.wait([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard, std::vector<int>{1});
    auto req = server.server.requests().back();
    EXPECT_EQ(req.formField("savekey"), server.key);
    EXPECT_EQ(req.path, "/ikou_ver2/save_can.php");
    expectOneQueryAfterThePath({req});

    server.server.reply("/ikou_ver2/save_can.php", {200, "res_stat=ng"});
    heard.clear();
    // The callback throws on 1 only. The server now answers ng, so it hears a single 0 and nothing
    // is thrown.
    a.so->sendSaveCan(server.key, server.id, [&heard](int ok) {
        heard.push_back(ok);
        if (ok == 1) throw std::runtime_error("dialog gone");
    });
    ASSERT_TRUE(a.wait([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<int>{0});

    server.server.reply("/ikou_ver2/save_can.php", {200, "res_stat=ok"});
    heard.clear();
    // Here the callback hears 1 and throws, and the store calls it again with 0. The wait is for
    // two answers, so heard had to be emptied first.
    a.so->sendSaveCan(server.key, server.id, [&heard](int ok) {
        heard.push_back(ok);
        if (ok == 1) throw std::runtime_error("dialog gone");
    });
    ASSERT_TRUE(a.wait([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<int>{1, 0}));
}

// A reply whose save key or id is not a code the server issues (8 and 4 visible ASCII
// characters) fails its exchange before anything of it is kept.
enum class CodeStep { Issue, Upload, Download };

struct BadCodes {
    const char* name;
    std::string fields;  // the reply's codes, URL-encoded
};

void PrintTo(CodeStep step, std::ostream* os) {
    *os << (step == CodeStep::Issue ? "Issue" : step == CodeStep::Upload ? "Upload" : "Download");
}
// Prints the name alone; the fields of one row hold 300000 characters.
void PrintTo(const BadCodes& codes, std::ostream* os) {
    *os << codes.name;
}

class BadCodesReply : public ::testing::TestWithParam<std::tuple<CodeStep, BadCodes>> {};

TEST_P(BadCodesReply, FailsTheExchangeAndKeepsNothingOfIt) {
    const auto& [step, codes] = GetParam();
    TransferServer server;
    // The status is ok in each of these replies, so a failure can come from the codes alone.
    const std::string bad = "res_stat=ok&" + codes.fields;
    if (step == CodeStep::Issue) server.server.reply("/ikou_ver2/get_savekey.php", {200, bad});
    if (step == CodeStep::Upload) server.server.reply("/ikou_ver2/save_json.php", {200, bad});
    if (step != CodeStep::Download) {
        Device a(server);
        SendResult r = send(a);
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.key, "");
        EXPECT_EQ(r.id, "");
        // The upload's reply comes after the issued codes were kept: they stay.
        const std::string key = step == CodeStep::Upload ? server.key : "";
        const std::string id = step == CodeStep::Upload ? server.id : "";
        EXPECT_EQ(a.so->data.get("savekey").toString(), key);
        EXPECT_EQ(a.so->data.get("rand_id").toString(), id);
        // The same values are read again after a restart. After a bad upload reply the issued
        // codes must be in the file too, and after a bad issue reply neither place may hold any.
        auto after = a.restart(server);
        EXPECT_EQ(after->data.get("savekey").toString(), key);
        EXPECT_EQ(after->data.get("rand_id").toString(), id);
        return;
    }
    {
        Device a(server);
        ASSERT_EQ(send(a).ok, 1);
    }
    // The download itself is the genuine upload, so nothing but the codes beside it gives cause to
    // refuse.
    server.server.reply("/ikou_ver2/save_get.php", {200, bad + "&jsonStr=" + server.upload});
    server.server.clearRequests();
    Device b(server);
    b.so->data.set("local", Value("kept"));
    b.so->flush();
    const std::string before = readFile(b.run.working());
    EXPECT_EQ(receive(b, server.key, server.id), 0);
    EXPECT_EQ(server.paths(), kGetOnly);
    EXPECT_TRUE(readFile(b.run.working()) == before);
    EXPECT_FALSE(fsys::exists(b.run.temporary()));
    EXPECT_FALSE(b.so->torikomiSaikidou);
    EXPECT_TRUE(b.so->flush());
}

std::string badCodesRowName(const ::testing::TestParamInfo<BadCodesReply::ParamType>& row) {
    // Indexed by the enum's value, so the order has to follow CodeStep. The step goes in front
    // because each bad reply runs at all three steps and test names must be unique, as in
    // "IssueKeyTooLong" and "UploadKeyTooLong".
    static constexpr const char* kSteps[] = {"Issue", "Upload", "Download"};
    return kSteps[static_cast<int>(std::get<0>(row.param))] +
           std::string(std::get<1>(row.param).name);
}

// Three steps times eleven replies make 33 tests. Several miss by one property only: "Ab3d+234"
// decodes to eight characters with a blank among them, "Ab3d%E3%81%821" to 4 + 3 + 1 = 8 bytes
// that are not all ASCII, and "9z%01y" to four characters, one of them a control character.
INSTANTIATE_TEST_SUITE_P(
    Replies, BadCodesReply,
    ::testing::Combine(
        ::testing::Values(CodeStep::Issue, CodeStep::Upload, CodeStep::Download),
        ::testing::Values(
            BadCodes{"KeyOf300000Characters",
                     "savekey=" + std::string(300'000, 'A') + "&rand_id=9z8y"},
            BadCodes{"KeyTooLong", "savekey=Ab3d12345&rand_id=9z8y"},
            BadCodes{"KeyTooShort", "savekey=Ab3d123&rand_id=9z8y"},
            BadCodes{"IdTooLong", "savekey=Ab3d1234&rand_id=9z8y7"},
            BadCodes{"IdTooShort", "savekey=Ab3d1234&rand_id=9z8"},
            BadCodes{"KeyWithABlank", "savekey=Ab3d+234&rand_id=9z8y"},
            BadCodes{"KeyOfEightBytesNotAscii", "savekey=Ab3d%E3%81%821&rand_id=9z8y"},
            BadCodes{"IdWithAControlCharacter", "savekey=Ab3d1234&rand_id=9z%01y"},
            BadCodes{"KeyEmpty", "savekey=&rand_id=9z8y"},
            BadCodes{"IdMissing", "savekey=Ab3d1234"}, BadCodes{"BothMissing", "x=1"})),
    badCodesRowName);

}  // namespace
}  // namespace zemdo::test

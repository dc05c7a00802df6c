/*
 * Keeps a key-value map in step with one SQLite table and moves the whole database between devices
 * through a server. Construction loads the table into two maps, data and its snapshot dataLast,
 * and flush() hands both to the engine. A send stores newly issued codes, makes a backup copy and
 * uploads that copy. A receive writes the download to a temporary file, verifies it, has the
 * server check it, and then copies it over the working file. The transfer steps are chained
 * through reply handlers and share the members savekey, rand_id and url_loader, so their order
 * matters.
 */
#include "game/system/MySqlLite.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "game/system/AppLinks.h"
#include "game/system/MyHTTP.h"
#include "game/system/StoreCodec.h"
#include "game/tamblet/core/Log.h"
#include "game/tamblet/utility/Random.h"
#include "runtime/core/EventLoop.h"
#include "runtime/fs/FileLoader.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/net/Base64.h"
#include "runtime/platform/Platform.h"

// Sections: the run's stores · load · flush · statements · transfer: send · cancel · receive

namespace zemdo {
namespace {

constexpr std::string_view kLogName = "MySqlLite";

// Holds the stores by shared pointer, so they live at least until forgetAll() replaces the
// registry. The member first is a second reference to one of the entries in byPrefix.
struct Registry {
    std::map<std::string, std::shared_ptr<MySqlLite>> byPrefix;
    std::shared_ptr<MySqlLite> first;
};

Registry& registry() {
    static Registry r;
    return r;
}

// The prefix becomes part of a table name inside SQL text, where a bound parameter cannot stand,
// so the characters are restricted here. "app_1" passes; "my-app" and an empty prefix do not.
bool validPrefix(const std::string& prefix) {
    return !prefix.empty() && std::all_of(prefix.begin(), prefix.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

bool good(const rt::Map& result) {
    // Both marks must agree. The isText() test comes before asText(), so a reply with no text
    // under res_stat counts as a failure.
    return result.get("as_stat").toInt() == 1 && result.get("res_stat").isText() &&
           result.get("res_stat").asText() == "ok";
}

// A reply's save key and id as the server issues them: their fixed lengths, in visible ASCII
// (no blanks, which the receiving dialog trims away). Anything else is no code the player could
// type on the other device, and is neither stored nor shown.
bool wellFormedCodes(const rt::Map& result) {
    // The range runs from '!' to '~'. A byte above 127 fails whether char is signed (it is
    // negative, so below the blank) or unsigned (it is above '~'). A rand_id of "a b4" has the
    // right length of 4 but fails on its blank.
    auto code = [&result](std::string_view key, std::size_t length) {
        const rt::Value& v = result.get(key);
        return v.isText() && v.asText().size() == length &&
               std::all_of(v.asText().begin(), v.asText().end(),
                           [](char c) { return c > ' ' && c <= '~'; });
    };
    if (code("savekey", MySqlLite::SAVEKEY_LENGTH) && code("rand_id", MySqlLite::RAND_ID_LENGTH))
        return true;
    Log::logError(kLogName, "the reply's savekey or rand_id is not a code the server issues");
    return false;
}

// Gives an empty string for a value that is not text, so callers can treat a missing field and an
// empty one alike.
std::string text(const rt::Map& result, std::string_view key) {
    const rt::Value& v = result.get(key);
    return v.isText() ? v.asText() : std::string();
}

// The platform's loop is preferred to the current one. With neither, this throws out of loader(),
// and so out of the transfer step that first needs a file loader.
rt::EventLoop& runLoop() {
    if (rt::Platform::available() && rt::Platform::current().loop)
        return *rt::Platform::current().loop;
    if (auto* loop = rt::EventLoop::current()) return *loop;
    throw std::logic_error("MySqlLite: no event loop for the transfer");
}

}  // namespace

// --------------------------------------------------------------------------- the run's stores

std::shared_ptr<MySqlLite> MySqlLite::getLocal(const std::string& appPrefix,
                                               const std::vector<std::string>& copyTables) {
    // Checked before the registry is touched, so a refused prefix leaves no entry behind.
    if (!validPrefix(appPrefix))
        throw std::invalid_argument("MySqlLite: the app prefix must be letters, digits or _");
    auto& r = registry();
    // This adds an empty slot for a new prefix. If building the store throws, the slot stays null
    // and the next call tries again, because the test is on the pointer and not on the key.
    // copyTables is used only by the call that builds the store.
    auto& slot = r.byPrefix[appPrefix];
    if (!slot) {
        slot = std::make_shared<MySqlLite>(appPrefix, OneSQL::getInstance(appPrefix, copyTables));
        if (!r.first) r.first = slot;
    }
    return slot;
}

std::shared_ptr<MySqlLite> MySqlLite::getInstance() {
    return registry().first;
}

void MySqlLite::forgetAll() {
    // The registry lets go of its stores before the engine's run is ended. A store that a caller
    // still holds lives on until that caller releases it.
    registry() = Registry{};
    OneSQL::endRun();
}

// ------------------------------------------------------------------------------------- load

MySqlLite::MySqlLite(std::string appPrefix, std::shared_ptr<OneSQL> engine)
    : appPrefix_(std::move(appPrefix)),
      table_("etc_data_" + appPrefix_),
      oneSQL(std::move(engine)) {
    // table_ is built from the member appPrefix_, not from the moved-from parameter, which relies
    // on appPrefix_ being declared first. The name is fixed for the store's life, so the three
    // statements are put together once, with the values left as named parameters.
    const std::string t = "\"" + table_ + "\"";
    flushSql_.insert = "INSERT INTO " + t + " (key, value, type) VALUES (:key, :value, :type)";
    flushSql_.update = "UPDATE " + t + " SET value = :value, type = :type WHERE key = :key";
    flushSql_.remove = "DELETE FROM " + t + " WHERE key = :key";
    load();
}

// Defined here because the header only forward-declares MyHTTP and FileLoader, and destroying a
// unique_ptr needs the complete type.
MySqlLite::~MySqlLite() = default;

// Creates the table on a first run, then turns each row back into a value according to its type
// column. Rows whose key is not text are skipped.
void MySqlLite::load() {
    const std::string t = "\"" + table_ + "\"";
    oneSQL->execute("CREATE TABLE IF NOT EXISTS " + t +
                    " (key TEXT NOT NULL, value TEXT, type TEXT, PRIMARY KEY (key ASC))");
    oneSQL->selectAction("SELECT key, value, type FROM " + t);
    // fetchRow() marks the end of the result with something that is not a map, which ends the
    // loop.
    for (rt::Value row = oneSQL->fetchRow(); row.isMap(); row = oneSQL->fetchRow()) {
        const rt::Value& key = row["key"];
        if (!key.isText()) continue;
        const rt::Value& value = row["value"];
        std::string type = row["type"].isText() ? row["type"].asText() : "P";
        std::string csv = value.isText() ? value.asText() : std::string();
        rt::Value last;
        // The order of the cases decides the reading: arrays first, then types the codec knows as
        // vectors, then scalars. A type the codec does not know falls through to the scalar cases.
        // With type "P", the text "true" becomes a Boolean while "12" stays the text "12".
        if (type == "A" || type == "AA") {
            last = StoreCodec::csvToArray(csv, type);
        } else if (type != "P" && StoreCodec::getVectorClass(type)) {
            last = StoreCodec::csvToVector(csv, type);
        } else if (value.isText() && value.asText() == "true") {
            last = rt::Value(true);
        } else if (value.isText() && value.asText() == "false") {
            last = rt::Value(false);
        } else {
            last = value;  // a text, or null for SQL NULL
        }
        // Both maps start with the same value, so a key nobody changes does not count as changed
        // at the first flush. The move has to come second, since it gives up the contents of last.
        data.set(key.asText(), last);
        dataLast.set(key.asText(), std::move(last));
    }
}

// ------------------------------------------------------------------------------------ flush

bool MySqlLite::flush() {
    // checked() sets this flag before it replaces the working file. From then on data still holds
    // the values of the old save, and flushing them would write them into the imported database.
    if (torikomiSaikidou) return false;
    // While storage is stopped the engine writes nothing, yet the answer follows the writer.
    if (!oneSQL->isWriterOpen()) return false;
    oneSQL->flush(data, dataLast, flushSql_);
    return true;
}

void MySqlLite::backupEXE() {
    oneSQL->backupEXE();
}

void MySqlLite::_close() {
    oneSQL->_close();
}

void MySqlLite::_open() {
    oneSQL->_open();
}

// ------------------------------------------------------------------------------- statements

void MySqlLite::selectActionMaster(const std::string& sql, const rt::Array* param) {
    oneSQL->selectActionMaster(sql, param);
}

void MySqlLite::selectAction(const std::string& sql, const rt::Array* param) {
    oneSQL->selectAction(sql, param);
}

// Statements go straight to the engine and bypass the maps. A change made this way to the store's
// own table is not seen in data or dataLast, which load() fills.
void MySqlLite::execute(const std::string& sql, const rt::Array* param) {
    oneSQL->execute(sql, param);
}

void MySqlLite::setTraceFlush(bool on) {
    oneSQL->traceFlush = on;
}

int MySqlLite::getResultLength() {
    return oneSQL->getResultLength();
}

rt::Value MySqlLite::fetchRow() {
    return oneSQL->fetchRow();
}

void MySqlLite::deleteAction(const std::string& table, const std::string& where,
                             const rt::Array* param) {
    oneSQL->deleteAction(table, where, param);
}

void MySqlLite::updateAction(const std::string& table, const rt::Map& values,
                             const std::string& where, const rt::Array* param) {
    oneSQL->updateAction(table, values, where, param);
}

void MySqlLite::insertAction(const std::string& table, const rt::Map& values) {
    oneSQL->insertAction(table, values);
}

std::uint64_t MySqlLite::getDBSize() const {
    return oneSQL->getDBSize();
}
std::optional<std::uint64_t> MySqlLite::getSpaceSIze() const {
    return oneSQL->getSpaceSIze();
}
std::string MySqlLite::getUserDB_PATH() const {
    return oneSQL->getUserDB_PATH();
}
std::string MySqlLite::getbackupDB_PATH() const {
    return oneSQL->getbackupDB_PATH();
}
std::string MySqlLite::getMsterDB_PATH() const {
    return oneSQL->getMsterDB_PATH();
}

// --------------------------------------------------------------------------- transfer: common

void MySqlLite::setTransferServer(std::string domain, int appID) {
    // The client is built for one domain and then kept, so it is dropped here and client() makes a
    // new one for the new domain at the next request.
    domain_ = std::move(domain);
    appID_ = appID;
    myHTTP.reset();
}

MyHTTP& MySqlLite::client() {
    if (!myHTTP) {
        // A domain given to setTransferServer() wins even when it is empty. Otherwise the
        // application's domain is used, and without an application the domain is an empty string.
        std::string domain = domain_ ? *domain_ : std::string();
        if (!domain_ && AppLinks::current()) domain = *AppLinks::current()->domain;
        myHTTP = std::make_unique<MyHTTP>(domain);
    }
    return *myHTTP;
}

rt::FileLoader& MySqlLite::loader() {
    // One loader serves both sending and receiving. Each use therefore sets its own handlers
    // before load() and clears them when it is done.
    if (!url_loader) url_loader = std::make_unique<rt::FileLoader>(runLoop());
    return *url_loader;
}

std::string MySqlLite::appId() const {
    // Worked out anew for each request, unlike the domain: the id that was set, else the
    // application's, else 184.
    if (appID_) return std::to_string(*appID_);
    return std::to_string(AppLinks::current() ? *AppLinks::current()->appID : 184);
}

// ---------------------------------------------------------------------------- transfer: send

void MySqlLite::callSend(int ok, const std::string& key, const std::string& id) {
    // Calls a copy, because the callback may start another send, which would replace res_func1
    // while it is still running. An empty callback is skipped.
    if (auto fn = res_func1) fn(ok, key, id);
}

// Starts the send: asks the server for a pair of codes, after which keysIssued() stores them and
// uploadBytes() sends the backup copy. The outcome reaches res_func through callSend().
void MySqlLite::sendSaveData(SendCallback res_func) {
    res_func1 = std::move(res_func);
    savekey.clear();
    rand_id.clear();
    // The old codes are blanked in the table as well, so a send that fails early does not leave
    // the pair of an earlier transfer there.
    data.set("savekey", rt::Value(""));
    data.set("rand_id", rt::Value(""));
    flush();
    client();
    // The user id is drawn once, as 16 letters, and flushed at once, so later sends present the
    // same id.
    if (!data.get("bv_user_id").toBoolean()) {
        std::string id;
        for (std::size_t i = 0; i < USER_ID_LENGTH; ++i)
            id += USER_ID_LETTERS[static_cast<std::size_t>(
                Random::range(0, static_cast<std::int32_t>(USER_ID_LETTERS.size()) - 1))];
        data.set("bv_user_id", rt::Value(id));
        flush();
    }
    // The reply may arrive after the store is gone; lock() then fails and the reply is dropped
    // without a callback. This needs a store owned by a shared_ptr, as getLocal() makes it: for
    // any other object weak_from_this() is empty and no reply would be handled.
    std::weak_ptr<MySqlLite> weak = weak_from_this();
    client()._request(
        "ikou_ver2/get_savekey.php?",
        {{"app_id", appId()}, {"bv_user_id", data.get("bv_user_id").toString()}},
        [weak](const rt::Map& result) {
            if (auto self = weak.lock()) self->keysIssued(result);
        },
        MySqlLite::KEYS_REPLY);
}

void MySqlLite::keysIssued(const rt::Map& result) {
    if (!good(result) || !wellFormedCodes(result)) {
        callSend(0, "", "");
        return;
    }
    savekey = text(result, "savekey");
    rand_id = text(result, "rand_id");
    data.set("savekey", rt::Value(savekey));
    data.set("rand_id", rt::Value(rand_id));
    // The upload is the backup copy; the other device accepts it only when it holds this key.
    bool saved = flush() && !oneSQL->stopped() && oneSQL->backupNow();
    if (!saved) {
        Log::logError(kLogName, "sendSaveData() @ the issued key is not in the backup copy");
        callSend(0, "", "");
        return;
    }
    rt::FileLoader& l = loader();
    std::weak_ptr<MySqlLite> weak = weak_from_this();
    l.onBytes = [weak](std::vector<std::uint8_t> bytes) {
        if (auto self = weak.lock()) self->uploadBytes(bytes);
    };
    l.onError = [weak](const std::string& message) {
        // The lock is held in a local, so the store stays alive and usable after the handlers,
        // this one included, are cleared below. The message is logged before that.
        auto self = weak.lock();
        if (!self) return;
        Log::logError(kLogName, "sendSaveData() @ " + message);
        self->url_loader->onBytes = nullptr;
        self->url_loader->onError = nullptr;
        self->url_loader->close();
        self->callSend(0, "", "");
    };
    l.load(oneSQL->files(), rt::FileRoot::Storage, oneSQL->dbFileBackup(),
           rt::FileLoader::Format::Bytes);
}

void MySqlLite::uploadBytes(const std::vector<std::uint8_t>& bytes) {
    url_loader->onBytes = nullptr;
    url_loader->onError = nullptr;
    url_loader->close();
    std::weak_ptr<MySqlLite> weak = weak_from_this();
    client()._request(
        "ikou_ver2/save_json.php?",
        {{"jsonStr", rt::Base64::encode(bytes)},
         {"savekey", savekey},
         {"rand_id", rand_id},
         {"app_id", appId()}},
        [weak](const rt::Map& result) {
            auto self = weak.lock();
            if (!self) return;
            // The codes handed to the callback come from this second reply, not from the members
            // set in keysIssued(), so they are checked for form again.
            if (good(result) && wellFormedCodes(result))
                self->callSend(1, text(result, "savekey"), text(result, "rand_id"));
            else
                self->callSend(0, "", "");
        },
        MySqlLite::KEYS_REPLY);
}

// -------------------------------------------------------------------------- transfer: cancel

void MySqlLite::sendSaveCan(const std::string& key, const std::string& id,
                            ResultCallback res_func) {
    // The callback travels inside the reply handler instead of a member, so a cancellation does
    // not displace the callback of a send or receive under way. The codes sent are the arguments;
    // the stored pair is left alone.
    ResultCallback cancelCallback = std::move(res_func);
    std::weak_ptr<MySqlLite> weak = weak_from_this();
    client()._request(
        "ikou_ver2/save_can.php?", {{"savekey", key}, {"rand_id", id}, {"app_id", appId()}},
        [weak, cancelCallback](const rt::Map& result) {
            if (!weak.lock() || !cancelCallback) return;
            try {
                cancelCallback(good(result) ? 1 : 0);
            } catch (const std::exception& e) {
                Log::logError(kLogName, std::string("sendSaveCan() @ ") + e.what());
                cancelCallback(0);
            }
        },
        MySqlLite::KEYS_REPLY);
}

// ------------------------------------------------------------------------- transfer: receive

void MySqlLite::callReceive(int ok) {
    if (auto fn = res_func2) fn(ok);
}

// Starts the receive: downloaded() stores and verifies the data, checkBytes() backs up and asks
// the server, and checked() puts the file in place. The working file is not replaced before that
// last step.
void MySqlLite::getSaveData(const std::string& key, const std::string& id,
                            ResultCallback res_func) {
    res_func2 = std::move(res_func);
    std::weak_ptr<MySqlLite> weak = weak_from_this();
    client()._request(
        "ikou_ver2/save_get.php", {{"savekey", key}, {"rand_id", id}, {"app_id", appId()}},
        [weak](const rt::Map& result) {
            if (auto self = weak.lock()) self->downloaded(result);
        },
        MySqlLite::DOWNLOAD_REPLY);
}

std::string MySqlLite::verifyReceived(const std::string& storageName) const {
    // Compares against the member savekey, so downloaded() must have taken over the reply's key
    // first. It runs twice, on the temporary file and again on the file in place.
    return oneSQL->verifyDatabase(storageName, table_, savekey);
}

void MySqlLite::downloaded(const rt::Map& result) {
    if (!good(result) || !wellFormedCodes(result)) {
        callReceive(0);
        return;
    }
    savekey = text(result, "savekey");
    rand_id = text(result, "rand_id");
    // A form decoder reads "+" as a blank; Base64 has no blanks, so each one was a "+".
    std::string b64 = text(result, "jsonStr");
    std::replace(b64.begin(), b64.end(), ' ', '+');
    auto bytes = rt::Base64::decode(b64);
    rt::FileSystem& files = oneSQL->files();
    // The tests run left to right: value() is read only when decoding succeeded, and nothing is
    // written for empty data. The temporary file is removed on failure because a write may have
    // left part of it.
    if (!bytes || bytes.value().empty() || !files.writeBytes(oneSQL->dbFileTmp(), bytes.value())) {
        Log::logError(kLogName, "getSaveData() @ the received data cannot be written");
        files.remove(oneSQL->dbFileTmp());
        callReceive(0);
        return;
    }
    if (std::string why = verifyReceived(oneSQL->dbFileTmp()); !why.empty()) {
        Log::logError(kLogName, "getSaveData() @ the received database is refused: " + why);
        files.remove(oneSQL->dbFileTmp());
        callReceive(0);
        return;
    }
    // The temporary file is read back instead of reusing the decoded bytes, so the server is asked
    // about what storage really holds.
    rt::FileLoader& l = loader();
    std::weak_ptr<MySqlLite> weak = weak_from_this();
    l.onBytes = [weak](std::vector<std::uint8_t> loaded) {
        if (auto self = weak.lock()) self->checkBytes(loaded);
    };
    l.onError = [weak](const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        Log::logError(kLogName, "getSaveData() @ " + message);
        self->url_loader->onBytes = nullptr;
        self->url_loader->onError = nullptr;
        self->url_loader->close();
        self->callReceive(0);
    };
    l.load(files, rt::FileRoot::Storage, oneSQL->dbFileTmp(), rt::FileLoader::Format::Bytes);
}

void MySqlLite::checkBytes(const std::vector<std::uint8_t>& bytes) {
    url_loader->onBytes = nullptr;
    url_loader->onError = nullptr;
    url_loader->close();
    std::string b64 = rt::Base64::encode(bytes);
    // A failure from here on puts the backup in place of the working file: it must hold the last
    // flushed values, also those flushed after the last screen change or in an earlier run.
    if (!oneSQL->backupNow()) {
        Log::logError(kLogName, "getSaveData() @ no backup copy; the import is not started");
        oneSQL->files().remove(oneSQL->dbFileTmp());
        callReceive(0);
        return;
    }
    // The database is closed before the request goes out, since checked() will copy another file
    // over the working one. The backup has to be made before this.
    oneSQL->closeAll();
    std::weak_ptr<MySqlLite> weak = weak_from_this();
    client()._request(
        "ikou_ver2/save_check.php?",
        {{"jsonStr", b64}, {"savekey", savekey}, {"rand_id", rand_id}, {"app_id", appId()}},
        [weak](const rt::Map& result) {
            if (auto self = weak.lock()) self->checked(result);
        },
        MySqlLite::KEYS_REPLY);
}

// For failures after the copy has begun, when the working file may already be damaged or foreign.
// It relies on the backup made in checkBytes(). The import flag stays set, so flush() goes on
// answering false.
void MySqlLite::failReceiveRestoring() {
    oneSQL->files().remove(oneSQL->dbFileTmp());
    oneSQL->copyBackupOverWorking();
    callReceive(0);
}

void MySqlLite::checked(const rt::Map& result) {
    if (!good(result)) {
        callReceive(0);
        return;
    }
    torikomiSaikidou = true;
    rt::FileSystem& files = oneSQL->files();
    if (!oneSQL->copyOverWorking(oneSQL->dbFileTmp())) {
        failReceiveRestoring();
        return;
    }
    // A short copy shows up here as a difference in size, before the database is opened for
    // verification. A size that cannot be read counts as a mismatch.
    auto workSize = files.size(rt::FileRoot::Storage, oneSQL->dbFile());
    auto tmpSize = files.size(rt::FileRoot::Storage, oneSQL->dbFileTmp());
    if (!workSize || !tmpSize || *workSize != *tmpSize) {
        failReceiveRestoring();
        return;
    }
    if (std::string why = verifyReceived(oneSQL->dbFile()); !why.empty()) {
        Log::logError(kLogName, "getSaveData() @ the database in place is refused: " + why);
        failReceiveRestoring();
        return;
    }
    // Removed only now, because the size comparison above still needed it.
    files.remove(oneSQL->dbFileTmp());
    // Tells the server that the import is complete. The reply is ignored, and the caller gets its
    // 1 without waiting for it, as the new database is already in place.
    client()._request(
        "ikou_ver2/save_comp.php?",
        {{"savekey", savekey}, {"rand_id", rand_id}, {"app_id", appId()}}, [](const rt::Map&) {},
        MyHTTP::UNREAD);
    callReceive(1);
}

}  // namespace zemdo

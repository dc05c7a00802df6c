/*
 * Keeps the save data in one SQLite file with a backup copy beside it, and reads fixed data from a
 * packaged master file. Writes go through connIns, reads of committed data through conn, and
 * master reads through connMaster; execute_in() runs the general statements, while flush() writes
 * only the changed keys of a map. openErrFlg is shared by all of this: any failure that shows the
 * notice sets it, and most operations then return at once. During a StartUp scope one transaction
 * on the writer gathers all writes, and it must be committed before the file is copied or closed.
 */
#include "game/system/OneSQL.h"

#include <sqlite3.h>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "game/system/StoreCodec.h"
#include "game/tamblet/core/Log.h"
#include "game/tamblet/utility/Device.h"
#include "game/tamblet/utility/Str.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/LocalDate.h"
#include "runtime/core/Log.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/platform/Platform.h"

// Sections: texts · the run's engine · making · opening · statements · flush · backup ·
//           builders · files · notice

namespace zemdo {
namespace {

constexpr std::string_view kLogName = "OneSQL";

// A function-local static is built on first use, so the engine does not depend on the
// initialisation order of other globals.
std::shared_ptr<OneSQL>& runEngine() {
    static std::shared_ptr<OneSQL> engine;
    return engine;
}

StoreHost& runHost() {
    static StoreHost host;
    return host;
}

// Counts the open StartUp scopes; only the change back to zero ends the start-up.
int& startUpScopes() {
    static int scopes = 0;
    return scopes;
}

// Doubles each quote inside the name, so a"b becomes "a""b" and cannot end the identifier early.
// Used for table and column names, which cannot be bound as parameters.
std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Returns an SQL expression for the two marker texts and an empty string for everything else. The
// builders take empty to mean that the value must be bound as a parameter. A marker bound that way
// would be stored as its literal text.
std::string sqlExpressionOfMark(const rt::Value& v) {
    if (!v.isText()) return {};
    if (v.asText() == OneSQL::NOW_MARK) return "datetime('now', 'localtime')";
    if (v.asText() == OneSQL::TIME_MARK) return "strftime('%s', 'now')";
    return {};
}

// The text a scalar takes in the value column.
std::string scalarText(const rt::Value& v) {
    if (v.isText()) return v.asText();
    return v.toString();  // numbers in shortest form, true/false, objects as their text
}

}  // namespace

// ------------------------------------------------------------------------------------ texts

std::string OneSQL::freeSpaceText(std::uint64_t freeBytes) {
    return "空き容量が不足しています。<br>50MB 以上の空き容量が必要です<br>残容量：" +
           Str::numberFormat(static_cast<double>(freeBytes)) + " byte";
}

std::string OneSQL::writeFailText(std::uint64_t freeBytes) {
    return "データの書き込みに失敗しました。<br>"
           "ストレージの空き容量が不足している可能性があります。"
           "<br>残容量：" +
           Str::numberFormat(static_cast<double>(freeBytes)) + " byte";
}

std::string OneSQL::sqlErrorText(const SqlError& error) {
    return "SQLエラー<br>-------------------<br><br>" + std::to_string(error.code) + "<br>" +
           error.message + "<br>" + error.fullText();
}

namespace {
constexpr std::string_view kStep1 = "<br> 【手順その１】<br>アプリを再起動してください。<br>";
constexpr std::string_view kStep2 =
    "<br> 【手順その２】<br>アプリを再起動してもこのエラーが発生する場合は、<br>"
    "端末の電源を再起動し、アプリを起動してください。<br>";
}  // namespace

// Unlike masterText(), this adds a third step with the backup, since only the working file has
// one. backupDate tells the player how far back the restore goes.
std::string OneSQL::saveDataText(int code, const std::string& backupDate) {
    std::string s = "<br> エラーコード：" + std::to_string(code) + "\u3000\t";
    s += "セーブデータの読み込みに失敗しました。<br>下記の手順を実施して下さい。<br>";
    s += kStep1;
    s += kStep2;
    s += "<br> 【手順その3】<br>端末を再起動してもこのエラーが発生する場合は、<br>"
         "バックアップデータを使用します。<br>";
    s += "バックアップデータを使用するボタンを押してください。<br>バックアップは  【";
    s += backupDate;
    s += "】 までのデータになります。以降のデータは消失します。<br>";
    s += "<br>※ボタンを押した後は、<br>画面が切り替わるまでしばらくお待ちください。";
    return s;
}

std::string OneSQL::masterText(int code) {
    std::string s = "<br> エラーコード：" + std::to_string(code) + "\u3000";
    s += "マスターデータの読み込みに失敗しました。<br>下記の手順を実施して下さい。<br>";
    s += kStep1;
    s += kStep2;
    return s;
}

// Numbers are not padded: five past nine gives 9時5分.
std::string OneSQL::fileDateToString(double epochMs) {
    rt::LocalDate d = rt::localDate(epochMs);
    return std::to_string(d.year) + "年" + std::to_string(d.month) + "月" + std::to_string(d.day) +
           "日 " + std::to_string(d.hours) + "時" + std::to_string(d.minutes) + "分" +
           std::to_string(d.seconds) + "秒";
}

// --------------------------------------------------------------------------- the run's engine

std::shared_ptr<OneSQL> OneSQL::getInstance(const std::string& appPrefix,
                                            const std::vector<std::string>& copyTables) {
    // Only the first call uses its arguments; later calls return the existing engine whatever
    // prefix or table list they pass, until endRun() clears it.
    auto& engine = runEngine();
    if (!engine) {
        rt::Platform& p = rt::Platform::current();
        if (!p.files) throw std::logic_error("OneSQL: the platform has no file system");
        rt::EventLoop* loop = p.loop ? p.loop : rt::EventLoop::current();
        engine = std::make_shared<OneSQL>(*p.files, loop, appPrefix, copyTables);
    }
    return engine;
}

// Null before the first getInstance() and after endRun().
std::shared_ptr<OneSQL> OneSQL::current() {
    return runEngine();
}

// Drops only the reference held here. The engine commits and closes when its last shared owner
// lets go.
void OneSQL::endRun() {
    runEngine().reset();
}

void OneSQL::setHost(StoreHost host) {
    runHost() = std::move(host);
}

const StoreHost& OneSQL::host() {
    static const StoreHost application = StoreHost::ofApp();
    // A host set by setHost() counts only if its application member is set; otherwise the default
    // one is used.
    return runHost().application ? runHost() : application;
}

OneSQL::StartUp::StartUp() {
    ++startUpScopes();
}

OneSQL::StartUp::~StartUp() {
    // Scopes may nest: with two open, the inner destructor lowers the count from 2 to 1 and
    // returns, and the outer one brings it to 0 and commits.
    if (--startUpScopes() > 0) return;
    auto& engine = runEngine();
    // A start-up can end without an engine ever having been made.
    if (!engine) return;
    // Also run while a failed start unwinds, so nothing may leave this destructor.
    try {
        engine->endStartUp();
    } catch (const std::exception& e) {
        Log::logError(kLogName, std::string("StartUp @ ") + e.what());
    }
}

// ----------------------------------------------------------------------------------- making

OneSQL::OneSQL(rt::FileSystem& files, rt::EventLoop* loop, std::string appPrefix,
               std::vector<std::string> copyTables)
    : files_(&files),
      loop_(loop),
      appPrefix_(std::move(appPrefix)),
      copyTables_(std::move(copyTables)) {
    // The notice's parts exist (off the display) before anything can fail.
    dbFile_ = appPrefix_ + "DB.db";
    // All file names are set before the storage is touched, because the cleanup below compares
    // directory entries with them.
    dbFileTmp_ = appPrefix_ + "DB.db" + "tmp";
    dbFileBackup_ = appPrefix_ + "DB_BACKUP.db";
    dbMster_ = appPrefix_ + "DB_Master.db";
    files_->ensureStorageDirectory();
    removeStaleTemporaries();

    // The absence of a backup, not of the working file, marks a first run. afterWriterOpened()
    // reads this flag to decide whether a first copy is needed.
    if (!files_->exists(rt::FileRoot::Storage, dbFileBackup_)) firstFLg = 1;

    // An unknown amount of free space is no reason to stop; only a measured value below the
    // minimum is. The return leaves all three connections closed and openErrFlg set by the notice.
    if (auto space = files_->freeSpace(); space && *space < MIN_FREE_SPACE) {
        disp_err_pop(freeSpaceText(*space));
        return;
    }
    // The notice sets openErrFlg, so the _open() below returns immediately. Windows goes on,
    // because _open() may create the master file there.
    if (!files_->exists(rt::FileRoot::Package, dbMster_) && !Device::isWindows())
        disp_err_pop(std::string(MASTER_MISSING));

    _open();
    if (openErrFlg != 0) return;
    copyTablesFromMaster();
}

// The start-up transaction is committed while the writer is still open; closing first would roll
// it back.
OneSQL::~OneSQL() {
    commitStartUp();
    _close();
}

void OneSQL::removeStaleTemporaries() {
    // Atomic copies write "<target>.XXXXXX" first; a run killed meanwhile leaves one behind.
    auto names = files_->list(rt::FileRoot::Storage);
    if (!names) return;
    for (const auto& n : *names) {
        for (const auto* target : {&dbFile_, &dbFileBackup_, &dbFileTmp_}) {
            // The 7 covers the dot and the six characters. For a target fooDB.db of 8 characters,
            // fooDB.db.a1B2c3 has 15 and is removed, while fooDB.db-journal does not start with
            // "fooDB.db." and stays, since SQLite may need it for recovery.
            if (n.size() == target->size() + 7 && n.starts_with(*target + ".")) files_->remove(n);
        }
    }
}

// ---------------------------------------------------------------------------------- opening

std::optional<std::string> OneSQL::path(std::string_view storageName) const {
    auto p = files_->resolve(rt::FileRoot::Storage, storageName);
    if (!p) return std::nullopt;
    return p->string();
}

// Shared by writer and reader, so both report a lost file the same way. The size test comes before
// the open because opening an empty file would succeed and hide the loss from the recovery in
// _open().
SqlError OneSQL::openWorking(SqlConnection& c, SqlConnection::Mode mode) {
    auto file = path(dbFile_);
    if (!file) return SqlError{SQLITE_CANTOPEN, "no working file path"};
    // An empty file is a valid empty database to SQLite; with a backup holding data it is a
    // lost file, not a fresh one. A fresh install has neither file: nothing to measure.
    if (files_->exists(rt::FileRoot::Storage, dbFile_) &&
        files_->exists(rt::FileRoot::Storage, dbFileBackup_)) {
        auto size = files_->size(rt::FileRoot::Storage, dbFile_);
        auto backupSize = files_->size(rt::FileRoot::Storage, dbFileBackup_);
        if (size && *size == 0 && backupSize && *backupSize > 0)
            return SqlError{SQLITE_NOTADB, "the working file is empty"};
    }
    return c.open(*file, mode);
}

void OneSQL::afterWriterOpened() {
    // _open() can run again after a restore, but the first copy and the start-up transaction are
    // set up once only.
    if (writerOpenedOnce_) return;
    writerOpenedOnce_ = true;
    if (startUpScopes() == 0) {
        if (firstFLg == 1) files_->copy(rt::FileRoot::Storage, dbFile_, dbFileBackup_);
        return;
    }
    // The first copy then holds the start-up's writes, and the screen change after them finds
    // nothing new to copy.
    firstCopyDue_ = firstFLg == 1;
    // If BEGIN fails, startUpTxn_ stays false and the start-up goes on with each statement
    // committing by itself. firstCopyDue_ is already set, so the copy is still made at the end.
    if (SqlError e = connIns.exec("BEGIN")) {
        Log::logError(kLogName, "_open() @ start-up transaction: " + e.fullText());
        return;
    }
    startUpTxn_ = true;
}

// Returns true when there is nothing to commit, so callers can call it freely before a close or a
// copy. False means that the start-up's writes did not reach the file.
bool OneSQL::commitStartUp() {
    if (!startUpTxn_) return true;
    // Cleared before the COMMIT, so a second call finds no transaction to end.
    startUpTxn_ = false;
    // Stopped storage writes nothing: closing the writer rolls the transaction back.
    if (openErrFlg != 0) return false;
    if (SqlError e = connIns.exec("COMMIT")) {
        // The rollback comes before the notice, so no half-finished transaction stays open while
        // storage is stopped.
        rollback();
        statementFailed(e);
        return false;
    }
    return true;
}

void OneSQL::endStartUp() {
    bool committed = commitStartUp();
    // backupNow() clears this flag as well, so a backup made earlier in the start-up is not
    // repeated here. A failed commit gives up the first copy, since the file lacks those writes.
    if (!firstCopyDue_) return;
    firstCopyDue_ = false;
    if (committed && openErrFlg == 0) backupNow();
}

// Opens whichever connections are not open yet, so it can be called again. The writer goes first
// because it may create the file, which the read-only reader cannot do. A later failure overwrites
// openErrFlg, so a missing master takes precedence over a working-file error and rules out the
// automatic restore below.
void OneSQL::_open() {
    if (openErrFlg != 0) return;
    if (!connIns.isOpen()) {
        if (SqlError e = openWorking(connIns, SqlConnection::Mode::ReadWriteCreate)) {
            Log::logError(kLogName, "_open() @ connIns: " + e.fullText());
            openErrFlg = ERR_CONN_INS;
        } else {
            afterWriterOpened();
        }
    }
    if (!conn.isOpen()) {
        if (SqlError e = openWorking(conn, SqlConnection::Mode::ReadOnly)) {
            Log::logError(kLogName, "_open() @ conn: " + e.fullText());
            openErrFlg = ERR_CONN;
        }
    }
    if (!connMaster.isOpen()) {
        auto master = files_->resolve(rt::FileRoot::Package, dbMster_);
        bool desktop = Device::isWindows();
        SqlError e = master
                         ? connMaster.open(*master, desktop ? SqlConnection::Mode::ReadWriteCreate
                                                            : SqlConnection::Mode::ReadOnly)
                         : SqlError{SQLITE_CANTOPEN, "no master path"};
        if (e) {
            Log::logError(kLogName, "_open() @ connMaster: " + e.fullText());
            openErrFlg = ERR_MASTER;
        }
    }
    if (openErrFlg == 0) return;

    // One automatic restore is tried, guarded by autoRekabari so that the recursion ends after a
    // single extra pass.
    if ((openErrFlg == ERR_CONN || openErrFlg == ERR_CONN_INS) && autoRekabari == 0) {
        autoRekabari = 1;
        auto workTime = files_->modificationTimeMs(rt::FileRoot::Storage, dbFile_);
        auto backTime = files_->modificationTimeMs(rt::FileRoot::Storage, dbFileBackup_);
        // The backup replaces the file unasked only if it is at least as new, so nothing later is
        // lost. With both times at 1000 it is restored; with the working file at 2000 and the
        // backup at 1000 the player decides through the button.
        if (workTime && backTime && *workTime <= *backTime) {
            Log::logInfo(kLogName, "_open() @ restoring the working file from the backup");
            // Must be zero before the nested _open(), which returns at once otherwise. If the file
            // still cannot be opened, that call reaches the notice.
            openErrFlg = 0;
            copyBackupOverWorking();
            _open();
            return;
        }
    }
    if (openErrFlg == ERR_MASTER) {
        disp_err_pop(masterText(openErrFlg));
    } else {
        int code = openErrFlg;
        disp_err_pop(saveDataText(code, backupDateText()), std::string(BACKUP_BUTTON),
                     [this] { _backup(); });
    }
}

// Does nothing once storage has stopped; closeAll() is the variant that closes regardless.
void OneSQL::_close() {
    if (openErrFlg != 0) return;
    commitStartUp();
    connIns.close();
    conn.close();
    connMaster.close();
}

// Leaves the master open, since only the working file is about to be replaced.
void OneSQL::closeWorking() {
    commitStartUp();
    connIns.close();
    conn.close();
}

// Copies the definitions of the listed tables and their indexes from the master, not the rows. IF
// NOT EXISTS makes it repeatable at each start and leaves tables that already exist as they are.
void OneSQL::copyTablesFromMaster() {
    if (copyTables_.empty() || !connMaster.isOpen() || !connIns.isOpen()) return;
    for (const auto& table : copyTables_) {
        // Tables come before indexes, because an index cannot be created on a table that does not
        // exist yet.
        for (const char* kind : {"table", "index"}) {
            SqlError err;
            SqlStatement stmt = connMaster.prepare(
                "SELECT sql FROM sqlite_master WHERE type = ?1 AND tbl_name = ?2 AND sql "
                "IS NOT NULL",
                err);
            if (err) continue;
            stmt.bindText(1, kind);
            stmt.bindText(2, table);
            while (stmt.step() == SQLITE_ROW) {
                std::string sql = stmt.columnText(0).value_or("");
                bool isTable = std::string_view(kind) == "table";
                std::string from = isTable ? "CREATE TABLE" : "CREATE INDEX";
                // The match is on the literal beginning, so CREATE UNIQUE INDEX is passed over. An
                // accepted CREATE TABLE item (...) becomes CREATE TABLE IF NOT EXISTS item (...).
                if (!sql.starts_with(from)) continue;
                sql.replace(0, from.size(), from + " IF NOT EXISTS");
                if (isTable) {
                    execute(sql);
                    if (openErrFlg != 0) return;
                } else {
                    connIns.exec(sql);  // errors of the index step are ignored
                }
            }
        }
    }
}

// ------------------------------------------------------------------------------- statements

bool OneSQL::bindAll(SqlStatement& stmt, const std::vector<const rt::Value*>& values,
                     SqlError& error) {
    // SQLite numbers parameters from 1 and the vector from 0, so values[0] goes to index 1; the
    // error text uses the zero-based position. Everything except null and undefined is bound as
    // text, so the number 5 arrives as "5". The vector holds pointers, and the values must outlive
    // the call.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const rt::Value& v = *values[i];
        int index = static_cast<int>(i) + 1;
        int rc = (v.isNull() || v.isUndefined()) ? stmt.bindNull(index)
                                                 : stmt.bindText(index, scalarText(v));
        if (rc != SQLITE_OK) {
            error = SqlError{rc, "cannot bind parameter " + std::to_string(i)};
            return false;
        }
    }
    return true;
}

// Common path for raw statements on any connection: prepare, bind, then step to the end. The first
// error skips the remaining stages and reaches statementFailed(), which stops storage. Column
// values are returned as text, with SQL NULL as a null value.
void OneSQL::execute_in(SqlConnection& connection, const std::string& sql, const rt::Array* param) {
    if (openErrFlg != 0) return;
    lastSql = sql;
    SqlError err;
    SqlStatement stmt = connection.prepare(sql, err);
    std::vector<const rt::Value*> values;
    if (!err && param)
        for (std::size_t i = 0; i < param->length(); ++i) values.push_back(&param->get(i));
    if (!err) bindAll(stmt, values, err);
    // Rows are collected locally, so an error halfway through leaves the previous result
    // untouched.
    std::vector<rt::Value> rows;
    // A prepared statement with columns is a query, even if it finds no row. This lets the end of
    // the function tell an empty query from a write.
    bool select = !err && stmt.columnCount() > 0;
    while (!err) {
        int rc = stmt.step();
        if (rc == SQLITE_ROW) {
            rt::Map row;
            for (int c = 0; c < stmt.columnCount(); ++c) {
                auto text = stmt.columnText(c);
                row.set(stmt.columnName(c), text ? rt::Value(*text) : rt::Value::null());
            }
            rows.emplace_back(std::move(row));
        } else if (rc == SQLITE_DONE) {
            break;
        } else {
            err = connection.errorOf(rc);
        }
    }
    if (err) {
        statementFailed(err);
        return;
    }
    if (!rows.empty()) {
        resultRows = static_cast<int>(rows.size());
        // fetchRow() starts again from the first row of the new result. A write yields no rows and
        // no columns, so it leaves the earlier result and its position alone.
        fetchCnt = 0;
        result = std::move(rows);
    } else if (select) {
        result.clear();
    }
}

void OneSQL::selectActionMaster(const std::string& sql, const rt::Array* param) {
    execute_in(connMaster, sql, param);
}

void OneSQL::selectAction(const std::string& sql, const rt::Array* param) {
    // The reader sees only what is committed; the start-up's writes (the table itself on a first
    // start) are seen through the writer that holds them.
    execute_in(startUpTxn_ ? connIns : conn, sql, param);
}

void OneSQL::execute(const std::string& sql, const rt::Array* param) {
    execute_in(connIns, sql, param);
}

int OneSQL::getResultLength() const {
    return openErrFlg != 0 ? 0 : resultRows;
}

// Hands out one row per call and null after the last one, so a caller can loop until null. Null is
// also the answer while storage is stopped.
rt::Value OneSQL::fetchRow() {
    if (openErrFlg != 0) return rt::Value::null();
    if (fetchCnt < 0 || static_cast<std::size_t>(fetchCnt) >= result.size())
        return rt::Value::null();
    return result[static_cast<std::size_t>(fetchCnt++)];
}

void OneSQL::statementFailed(const SqlError& error) {
    Log::logError(kLogName, "execute_in() @ " + error.fullText());
    // The low byte of an extended SQLite code is its primary code. SQLITE_IOERR_READ, 266, gives
    // 266 & 0xFF = 10, an I/O error, so it gets the SQL text and not the one about free space.
    if ((error.code & 0xFF) == SQLITE_FULL) {
        disp_err_pop(writeFailText(getSpaceSIze().value_or(0)));
    } else {
        disp_err_pop(sqlErrorText(error));
    }
}

// Clears the start-up flag too, because ROLLBACK ends whichever transaction is on the writer, and
// a later commit would find none.
void OneSQL::rollback() {
    startUpTxn_ = false;
    if (connIns.isOpen()) connIns.exec("ROLLBACK");
}

// ------------------------------------------------------------------------------------ flush

void OneSQL::flush(rt::Map& data, rt::Map& dataLast, const FlushStatements& statements) {
    // Compares data with dataLast, the state last written, and writes only the differences. Only
    // keys present in data are visited: removing an entry from the map deletes no row, while
    // setting its value to null does.
    if (openErrFlg != 0) return;
    // During the start-up the flush joins the open transaction, since SQLite does not nest BEGIN.
    // It then leaves the COMMIT to commitStartUp().
    const bool own = !startUpTxn_;
    if (SqlError e = own ? connIns.exec("BEGIN") : SqlError{}) {
        statementFailed(e);
        return;
    }
    // Tells runBuilt() that a transaction is already open.
    flushFlg = 1;

    std::vector<std::string> keys;
    keys.reserve(data.size());
    for (const auto& entry : data) keys.push_back(entry.first);

    // Holds the new dataLast entries until the writes have succeeded. Changing dataLast at once
    // would make a failed key look stored, and the next flush would skip it.
    std::vector<std::pair<std::string, rt::Value>> snapshot;
    int written = 0;
    SqlError err;
    // Runs one cached statement for one key. Null pointers for value and type, as the removal
    // passes, skip those two bindings. The resets before and after clear the previous run, so the
    // same statement can serve the next key.
    auto run = [&](const std::string& sql, const std::string& key, const std::string* value,
                   const std::string* type) {
        SqlStatement* stmt = connIns.cached(sql, err);
        if (err) return;
        stmt->reset();
        int rc = stmt->bindText(":key", key);
        if (rc == SQLITE_OK && value) rc = stmt->bindText(":value", *value);
        if (rc == SQLITE_OK && type) rc = stmt->bindText(":type", *type);
        if (rc == SQLITE_OK) rc = stmt->run();
        if (rc != SQLITE_DONE && rc != SQLITE_OK) err = connIns.errorOf(rc);
        stmt->reset();
        ++written;
        backUpupdFlg = 1;
    };

    for (const auto& key : keys) {
        rt::Value& live = data[key];
        bool liveIsArray = StoreCodec::isArray(live);
        std::string type = "P";
        std::string text;
        if (liveIsArray) {
            auto enc = StoreCodec::arrayTOcsv(live);
            type = std::move(enc.type);
            text = std::move(enc.csv);
        } else if (!live.isNull() && !live.isUndefined()) {
            text = scalarText(live);
        }
        const rt::Value& last = dataLast.get(key);
        bool lastNull = last.isNull() || last.isUndefined();
        bool liveNull = live.isNull() || live.isUndefined();

        // No earlier value means an insert, a null live value means a delete, and two non-null
        // values mean an update if they differ. When both are null the delete still runs and
        // matches no row unless one is stored.
        if (lastNull && !liveNull) {
            run(statements.insert, key, &text, &type);
            snapshot.emplace_back(key, live);
        } else if (liveNull) {
            run(statements.remove, key, nullptr, nullptr);
            snapshot.emplace_back(key, rt::Value::null());
        } else {
            bool lastIsArray = StoreCodec::isArray(last);
            bool changed;
            // A switch between array and scalar counts as a change without comparing contents,
            // because the stored type changes with it. Two arrays are compared by their text form,
            // two scalars by looselyEqual().
            if (liveIsArray != lastIsArray)
                changed = true;
            else if (liveIsArray)
                changed = StoreCodec::arrToStr(live) != StoreCodec::arrToStr(last);
            else
                changed = !StoreCodec::looselyEqual(live, last);
            if (changed) {
                run(statements.update, key, &text, &type);
                snapshot.emplace_back(key, live);
            }
        }
        if (err) break;
    }

    if (!err && own) err = connIns.exec("COMMIT");
    flushFlg = 0;
    if (err) {
        // This also applies to a joined flush: one failed key then discards everything the
        // start-up has written so far, not just this flush.
        rollback();
        statementFailed(err);
        return;
    }
    for (auto& [key, value] : snapshot) dataLast.set(key, std::move(value));
    rt::trace("store flush " + std::to_string(written) + " keys");
}

// ----------------------------------------------------------------------------------- backup

void OneSQL::backupEXE() {
    // backUpupdFlg is raised by the writes of flush() and runBuilt(), so an unchanged file is not
    // copied again.
    if (openErrFlg != 0 || backUpupdFlg == 0) return;
    backupNow();
}

bool OneSQL::backupNow() {
    if (openErrFlg != 0) return false;
    // The copy is of the file on disk: the start-up's writes go there first.
    if (!commitStartUp()) return false;
    firstCopyDue_ = false;
    // With the writer open and no transaction on it, the file on disk is the last commit whole
    // (a journal a kill left was played back when it opened). A closed writer is opened for the
    // copy, which plays such a journal back first.
    const bool wasOpen = connIns.isOpen();
    SqlError e = wasOpen ? SqlError{} : openWorking(connIns, SqlConnection::Mode::ReadWriteCreate);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (!e) bytes = files_->readBytes(rt::FileRoot::Storage, dbFile_);
    // Restores the state found at entry: a writer opened only for this copy does not stay open.
    if (!wasOpen) connIns.close();
    // The bytes that go to the backup are checked, not the file before they are read. An empty
    // file is an empty database, as the opening takes it: it replaces no backup holding data.
    SqlConnection image;
    // The first cause is kept: an opening error is not replaced by the read error that follows
    // from it.
    if (!e && !bytes) e = SqlError{SQLITE_IOERR_READ, "the working file cannot be read"};
    if (!e && bytes->empty()) {
        auto backupSize = files_->exists(rt::FileRoot::Storage, dbFileBackup_)
                              ? files_->size(rt::FileRoot::Storage, dbFileBackup_)
                              : std::optional<std::uint64_t>{};
        if (backupSize && *backupSize > 0) e = SqlError{SQLITE_NOTADB, "the working file is empty"};
    } else if (!e) {
        e = image.openImage(*bytes);
    }
    if (e) {
        // The working file no longer reads as a database (damage the flushes never touched):
        // storage stops under the save-data notice, as an opening failure of the writer would.
        connIns.close();
        Log::logError(kLogName, "backupEXE() @ " + e.fullText());
        disp_err_pop(saveDataText(ERR_CONN_INS, backupDateText()), std::string(BACKUP_BUTTON),
                     [this] { _backup(); });
        return false;
    }
    image.close();
    bool ok = files_->writeBytes(dbFileBackup_, *bytes);
    // Cleared only after a successful write, so a failed copy is tried again at the next
    // backupEXE().
    if (ok) backUpupdFlg = 0;
    return ok;
}

// Closes both working connections before the file beneath them is replaced and does not reopen
// them; the caller must do that before using them again. False means that either the journal or
// the copy failed.
bool OneSQL::copyOverWorking(const std::string& from) {
    closeWorking();
    // A journal left by a killed write belongs to the old file; played back onto the copy it
    // would damage it, so no copy while it stays.
    if (!files_->remove(dbFile_ + "-journal")) return false;
    return files_->copy(rt::FileRoot::Storage, from, dbFile_);
}

// Takes a name inside the storage directory; verifyFile() does the checks on the resolved path.
std::string OneSQL::verifyDatabase(const std::string& storageName, const std::string& table,
                                   const std::string& savekey) const {
    auto file = path(storageName);
    if (!file) return "no path";
    return verifyFile(*file, table, savekey);
}

// Returns an empty string when all checks pass, otherwise the reason for the refusal. The file is
// opened read-only, so checking does not alter it. The integrity check comes first because the
// queries after it rely on readable pages.
std::string OneSQL::verifyFile(const std::filesystem::path& file, const std::string& table,
                               const std::string& savekey) {
    SqlConnection c;
    if (SqlError e = c.open(file, SqlConnection::Mode::ReadOnly)) return e.fullText();
    std::string check = c.integrityCheck(true);
    if (check != "ok") return "integrity: " + check;
    if (!c.hasTable(table)) return "no table " + table;
    SqlError err;
    // Received bytes: a trigger or view would act on the store's own statements later.
    SqlStatement extra =
        c.prepare("SELECT type, name FROM sqlite_master WHERE type NOT IN ('table', 'index')", err);
    if (err) return err.fullText();
    if (extra.step() == SQLITE_ROW)
        return "holds a " + extra.columnText(0).value_or("") + " " +
               extra.columnText(1).value_or("");
    // The columns the load and the flush name.
    SqlStatement stmt = c.prepare(
        "SELECT value, type FROM " + quoteIdentifier(table) + " WHERE key = 'savekey'", err);
    if (err) return err.fullText();
    int rc = stmt.step();
    // SQLITE_DONE means the query worked but found no row, which is a different reason from a
    // failed step.
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? "no savekey row" : c.errorOf(rc).fullText();
    if (stmt.columnText(0) != savekey) return "another save key";
    return {};
}

// Closes everything whatever openErrFlg says. On stopped storage commitStartUp() writes nothing,
// and closing the writer drops the open transaction.
void OneSQL::closeAll() {
    commitStartUp();
    connIns.close();
    conn.close();
    connMaster.close();
}

void OneSQL::_backup() {
    // The restore runs once, so a second press of the button cannot start another copy.
    if (backFlg == 1) return;
    backFlg = 1;
    bool ok = false;
    if (auto file = path(dbFileBackup_);
        file && files_->exists(rt::FileRoot::Storage, dbFileBackup_)) {
        SqlConnection check;
        // An empty SqlError means success, hence the negation. The backup must open before the
        // working file is given up, and it is closed again before being copied.
        if (!check.open(*file, SqlConnection::Mode::ReadOnly)) {
            check.close();
            ok = copyBackupOverWorking();
        }
    }
    if (ok) {
        // The two files now have the same content, so no backup is due.
        backUpupdFlg = 0;
        disp_err_pop(std::string(RESTORE_OK));
    } else {
        disp_err_pop(std::string(RESTORE_NG));
    }
}

// --------------------------------------------------------------------------------- builders

void OneSQL::runBuilt(const std::string& sql, const std::vector<const rt::Value*>& values) {
    // Runs one built statement as a unit. It opens its own transaction unless a flush or the
    // start-up already has one; in that case the outer owner commits or rolls back.
    if (openErrFlg != 0) return;
    bool own = flushFlg == 0 && !startUpTxn_;
    if (own) {
        if (SqlError e = connIns.exec("BEGIN")) {
            statementFailed(e);
            return;
        }
    }
    rt::Array params;
    for (const auto* v : values) params.push(*v);
    execute_in(connIns, sql, &params);
    // execute_in() returns nothing, so openErrFlg is how its failure shows here.
    if (openErrFlg != 0) {
        if (own) rollback();
        return;
    }
    if (own) {
        if (SqlError e = connIns.exec("COMMIT")) {
            rollback();
            statementFailed(e);
            return;
        }
    }
    backUpupdFlg = 1;
}

// Builds columns and placeholders in one pass, so they stay in step. A column a with the value 5
// followed by b with NOW_MARK gives ("a", "b") VALUES (?, datetime('now', 'localtime')), and only
// "5" is bound. data needs at least one entry, since SQLite rejects an empty column list.
void OneSQL::insertAction(const std::string& table, const rt::Map& data) {
    std::string cols, marks;
    std::vector<const rt::Value*> values;
    for (const auto& [name, value] : data) {
        if (!cols.empty()) {
            cols += ", ";
            marks += ", ";
        }
        cols += quoteIdentifier(name);
        if (auto expr = sqlExpressionOfMark(value); !expr.empty()) {
            marks += expr;
        } else {
            marks += "?";
            values.push_back(&value);
        }
    }
    runBuilt("INSERT INTO " + quoteIdentifier(table) + " (" + cols + ") VALUES (" + marks + ")",
             values);
}

void OneSQL::updateAction(const std::string& table, const rt::Map& data, const std::string& where,
                          const rt::Array* whereParam) {
    std::string sets;
    // Holds the SET values first and the WHERE values after them, matching the order of the
    // question marks. Setting lv to 5 with where "id = ?" and [7] gives SET "lv" = ? WHERE id = ?,
    // bound as "5" and "7".
    std::vector<const rt::Value*> values;
    for (const auto& [name, value] : data) {
        if (!sets.empty()) sets += ", ";
        sets += quoteIdentifier(name) + " = ";
        if (auto expr = sqlExpressionOfMark(value); !expr.empty()) {
            sets += expr;
        } else {
            sets += "?";
            values.push_back(&value);
        }
    }
    if (whereParam)
        for (std::size_t i = 0; i < whereParam->length(); ++i)
            values.push_back(&whereParam->get(i));
    // where goes into the SQL as written, so values belong in whereParam. It cannot be empty,
    // because WHERE with nothing after it is a syntax error and would stop storage.
    runBuilt("UPDATE " + quoteIdentifier(table) + " SET " + sets + " WHERE " + where, values);
}

void OneSQL::deleteAction(const std::string& table, const std::string& where,
                          const rt::Array* whereParam) {
    // The only parameters are those of the condition, taken in order. Here too where must hold a
    // condition, even to delete every row.
    std::vector<const rt::Value*> values;
    if (whereParam)
        for (std::size_t i = 0; i < whereParam->length(); ++i)
            values.push_back(&whereParam->get(i));
    runBuilt("DELETE FROM " + quoteIdentifier(table) + " WHERE " + where, values);
}

// ------------------------------------------------------------------------------------ files

std::uint64_t OneSQL::getDBSize() const {
    // 0 stands both for an empty file and for one whose size cannot be read.
    return files_->size(rt::FileRoot::Storage, dbFile_).value_or(0);
}

// Keeps unknown apart from zero; the constructor relies on this and does not stop when the space
// cannot be measured.
std::optional<std::uint64_t> OneSQL::getSpaceSIze() const {
    return files_->freeSpace();
}

std::string OneSQL::getUserDB_PATH() const {
    return path(dbFile_).value_or("");
}

std::string OneSQL::getbackupDB_PATH() const {
    return path(dbFileBackup_).value_or("");
}

// The master is looked up in the package, unlike the working file and its backup, which are in
// storage.
std::string OneSQL::getMsterDB_PATH() const {
    auto p = files_->resolve(rt::FileRoot::Package, dbMster_);
    return p ? p->string() : "";
}

// The backup's modification time stands for the date of its data. The text is empty when there is
// no backup to ask.
std::string OneSQL::backupDateText() const {
    auto t = files_->modificationTimeMs(rt::FileRoot::Storage, dbFileBackup_);
    return t ? fileDateToString(*t) : "";
}

// ----------------------------------------------------------------------------------- notice

void OneSQL::disp_err_pop(const std::string& errMSG, const std::string& btnMsg,
                          std::function<void()> func) {
    // The flag is set before the notice is shown, so storage is already stopped when the notice or
    // its button runs code. It replaces a more specific code such as ERR_CONN, which is why that
    // code is put into the message text beforehand.
    openErrFlg = ERR_NOTICE;
    Log::logError(kLogName, "disp_err_pop() @ storage stopped");
    notice_.show(errMSG, btnMsg, std::move(func), host(), loop_);
}

}  // namespace zemdo

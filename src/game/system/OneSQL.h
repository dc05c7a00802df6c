#pragma once
// The engine under the persistent store: the working, temporary, backup and master database
// files, three synchronous connections, the statement runner, the store's flush, the backup
// copy, the opening with its one automatic restore, and the storage-failure notice.
//
// Sections: codes and texts · the run's engine · opening and closing · statements · flush ·
//           backup and restore · builders · files · notice
//
// Once openErrFlg is not 0 every operation returns at once for the rest of the run: the game
// goes on under the notice and nothing is saved.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/system/SqlConnection.h"
#include "game/system/StorageNotice.h"
#include "game/system/StoreHost.h"
#include "runtime/core/Value.h"

namespace rt {
class EventLoop;
class FileSystem;
}  // namespace rt

namespace zemdo {

class OneSQL {
public:
    // --- codes and texts
    static constexpr int ERR_CONN = 1;      // the reading connection failed to open
    static constexpr int ERR_CONN_INS = 2;  // the writing connection failed to open
    static constexpr int ERR_MASTER = 3;    // the master file failed to open
    static constexpr int ERR_NOTICE = 4;    // a notice is up; storage is stopped
    // Decimal bytes, not mebibytes.
    static constexpr std::uint64_t MIN_FREE_SPACE = 50'000'000;
    // The error id of a write that failed for want of space (SQLite's "disk full").
    static constexpr int WRITE_FAIL_ERROR_ID = 3128;

    static constexpr std::string_view BACKUP_BUTTON = "バックアップデータを使う";
    static constexpr std::string_view MASTER_MISSING = "マスターデータが存在しません";
    static constexpr std::string_view RESTORE_OK =
        "バックアップデータからの復旧に成功しました。<br>アプリを再起動してください。";
    static constexpr std::string_view RESTORE_NG = "バックアップデータから復旧できませんでした。";

    static std::string freeSpaceText(std::uint64_t freeBytes);
    static std::string writeFailText(std::uint64_t freeBytes);
    static std::string sqlErrorText(const SqlError& error);
    // Codes 1 and 2; backupDate as fileDateToString gives it.
    static std::string saveDataText(int code, const std::string& backupDate);
    static std::string masterText(int code);
    // "2024年3月5日 9時7分3秒" in local time, numbers without leading zeros.
    static std::string fileDateToString(double epochMs);

    // --- the run's engine
    // Made on the first call from the run's platform (files and loop); later calls return it
    // whatever they pass.
    static std::shared_ptr<OneSQL> getInstance(const std::string& appPrefix,
                                               const std::vector<std::string>& copyTables = {});
    static std::shared_ptr<OneSQL> current();
    // Closes the engine of the run and forgets it (the next getInstance makes a new one).
    static void endRun();
    // The linked application unless a host with an application is set (tests).
    static void setHost(StoreHost host);
    static const StoreHost& host();

    // The writes of an app's start-up in one transaction. An engine made while a StartUp lives
    // begins a transaction as its writer opens; the table's creation and every flush and builder
    // up to the scope's end join it, and the scope's end commits it and then makes the first
    // backup copy (instead of one at the opening and another after the writes). A backup copy or
    // a closing asked for meanwhile commits first. Only for code that runs before the first
    // tick: a flush inside the scope returns before its write is on disk.
    class StartUp {
    public:
        StartUp();
        ~StartUp();
        StartUp(const StartUp&) = delete;
        StartUp& operator=(const StartUp&) = delete;
    };

    // Makes the engine and opens its files (the order of the steps matters; see the source).
    OneSQL(rt::FileSystem& files, rt::EventLoop* loop, std::string appPrefix,
           std::vector<std::string> copyTables = {});
    ~OneSQL();
    OneSQL(const OneSQL&) = delete;
    OneSQL& operator=(const OneSQL&) = delete;

    // --- opening and closing
    void _open();
    void _close();
    bool isWriterOpen() const { return connIns.isOpen(); }
    bool inStartUpTransaction() const { return startUpTxn_; }
    bool stopped() const { return openErrFlg != 0; }

    // --- statements (positional parameters, bound from index 0)
    void execute_in(SqlConnection& connection, const std::string& sql,
                    const rt::Array* param = nullptr);
    void selectActionMaster(const std::string& sql, const rt::Array* param = nullptr);
    void selectAction(const std::string& sql, const rt::Array* param = nullptr);
    void execute(const std::string& sql, const rt::Array* param = nullptr);
    int getResultLength() const;
    // A map from column name to text (null for SQL NULL); null at the end or when stopped.
    rt::Value fetchRow();

    // --- flush: one transaction on the writing connection, the store's write rules
    struct FlushStatements {
        std::string insert;  // :key, :value, :type
        std::string update;  // :value, :type by :key
        std::string remove;  // by :key
    };
    void flush(rt::Map& data, rt::Map& dataLast, const FlushStatements& statements);

    // --- backup and restore
    // Copies the working file over the backup when something was written since the last copy.
    void backupEXE();
    // Copies the working file over the backup whatever the mark; true when the backup now holds
    // the working file (false also while storage is stopped).
    bool backupNow();
    // The notice button's restore: once; a readable backup replaces the working file.
    void _backup();
    // Closes the working connections, drops a leftover journal and copies a storage file over
    // the working file (atomically). False when the journal stays or the copy failed.
    bool copyOverWorking(const std::string& from);
    bool copyBackupOverWorking() { return copyOverWorking(dbFileBackup_); }
    // Empty when the storage file is a sound database holding the table with the columns key,
    // value and type, a row "savekey" of this value and no trigger or view; else why not.
    std::string verifyDatabase(const std::string& storageName, const std::string& table,
                               const std::string& savekey) const;
    // The same for any file (received bytes written out).
    static std::string verifyFile(const std::filesystem::path& file, const std::string& table,
                                  const std::string& savekey);
    // Closes all three connections, also while storage is stopped (an import keeps them closed).
    void closeAll();

    // --- builders, for statements made from maps; every value is bound. The texts of getNow()
    // and getTime() of the store stand for SQLite's local date-time and epoch seconds.
    static constexpr std::string_view NOW_MARK = "#datetime('now', 'localtime')#";
    static constexpr std::string_view TIME_MARK = "#strftime('%s', 'now')#";
    void insertAction(const std::string& table, const rt::Map& data);
    void updateAction(const std::string& table, const rt::Map& data, const std::string& where,
                      const rt::Array* whereParam = nullptr);
    void deleteAction(const std::string& table, const std::string& where,
                      const rt::Array* whereParam = nullptr);

    // --- files (names in the storage folder; the master in the package folder)
    const std::string& dbFile() const { return dbFile_; }
    const std::string& dbFileTmp() const { return dbFileTmp_; }
    const std::string& dbFileBackup() const { return dbFileBackup_; }
    const std::string& dbMster() const { return dbMster_; }
    rt::FileSystem& files() const { return *files_; }
    std::uint64_t getDBSize() const;
    std::optional<std::uint64_t> getSpaceSIze() const;
    std::string getUserDB_PATH() const;
    std::string getbackupDB_PATH() const;
    std::string getMsterDB_PATH() const;

    // --- notice
    // errMSG is HTML; with btnMsg a button that runs func. Stops storage for the run.
    void disp_err_pop(const std::string& errMSG, const std::string& btnMsg = {},
                      std::function<void()> func = nullptr);
    const StorageNotice& notice() const { return notice_; }

    // State, readable by the store and by tests.
    int openErrFlg = 0;
    int flushFlg = 0;
    int backUpupdFlg = 0;  // 1 when something was written since the last backup copy
    int firstFLg = 0;      // 1 when no backup existed when the engine was made
    int autoRekabari = 0;  // 1 once the automatic restore was tried
    int backFlg = 0;       // 1 once the restore button acted
    bool traceFlush = false;
    std::string lastSql;

private:
    SqlError openWorking(SqlConnection& c, SqlConnection::Mode mode);
    void afterWriterOpened();
    // Commits the start-up transaction, if one is open (while storage works); false when the
    // commit failed (the notice is then up).
    bool commitStartUp();
    // The end of the StartUp scope: the commit, then the first backup copy when it is due.
    void endStartUp();
    void closeWorking();
    void statementFailed(const SqlError& error);
    void rollback();
    bool bindAll(SqlStatement& stmt, const std::vector<const rt::Value*>& values, SqlError& error);
    void runBuilt(const std::string& sql, const std::vector<const rt::Value*>& values);
    std::optional<std::string> path(std::string_view storageName) const;
    std::string backupDateText() const;
    void copyTablesFromMaster();
    void removeStaleTemporaries();

    rt::FileSystem* files_;
    rt::EventLoop* loop_;
    std::string appPrefix_;
    std::vector<std::string> copyTables_;
    std::string dbFile_, dbFileTmp_, dbFileBackup_, dbMster_;
    SqlConnection connMaster, conn, connIns;
    bool writerOpenedOnce_ = false;
    bool startUpTxn_ = false;    // the start-up transaction is open on connIns
    bool firstCopyDue_ = false;  // the first backup copy waits for the start-up's end

    int resultRows = 0;
    int fetchCnt = 0;
    std::vector<rt::Value> result;

    StorageNotice notice_;
};

}  // namespace zemdo

#pragma once
// The persistent store: the map `data` kept in one SQLite table ("etc_data_" and the app prefix)
// through the engine OneSQL, and the device-to-device transfer of the whole database.
//
// Sections: the run's stores · store · statements · transfer
//
// What readers get back: in the run in which a value was set, data holds it as set; after a
// restart scalars come back as text ("true" and "false" as Booleans), array elements as texts,
// vectors with their element type. A key set to null is deleted at the next flush; a key erased
// from the map keeps its row.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/system/BaseSharedObject.h"
#include "game/system/OneSQL.h"
#include "runtime/net/UrlCodec.h"

namespace rt {
class FileLoader;
}

namespace zemdo {

class MyHTTP;

class MySqlLite : public BaseSharedObject, public std::enable_shared_from_this<MySqlLite> {
public:
    // What each transfer reply may hold once decoded. The key replies carry res_stat, savekey
    // and rand_id; the download adds the database in Base64, which the store keeps to some tens
    // of KiB (4 MiB decoded is a database of 3 MiB).
    static constexpr rt::VariableLimits KEYS_REPLY{16, 2048};
    static constexpr rt::VariableLimits DOWNLOAD_REPLY{16, 4u << 20};

    // --- the run's stores
    // The store of the prefix, made and loaded on first use. The options belong to the engine.
    static std::shared_ptr<MySqlLite> getLocal(const std::string& appPrefix,
                                               const std::vector<std::string>& copyTables = {});
    // The first store made, or null.
    static std::shared_ptr<MySqlLite> getInstance();
    // Ends the run's stores and engine (closing the files): the next getLocal is a new start.
    static void forgetAll();
    // Held around an app's start-up: its writes share one transaction (OneSQL::StartUp).
    using StartUp = OneSQL::StartUp;

    // Use getLocal; public for make_shared.
    MySqlLite(std::string appPrefix, std::shared_ptr<OneSQL> engine);
    ~MySqlLite() override;

    // --- store
    // Writes what changed since the last flush; false when no write could be attempted (after
    // an import, with the writing connection closed, or with storage stopped).
    bool flush() override;
    void backupEXE() override;
    void _close();
    void _open();
    const std::string& appPrefix() const { return appPrefix_; }
    const std::string& tableName() const { return table_; }
    OneSQL& engine() const { return *oneSQL; }
    // The snapshot: by key, the value the table holds since the load or the last flush.
    const rt::Map& snapshot() const { return dataLast; }

    // --- statements
    void selectActionMaster(const std::string& sql, const rt::Array* param = nullptr) override;
    void selectAction(const std::string& sql, const rt::Array* param = nullptr) override;
    void execute(const std::string& sql, const rt::Array* param = nullptr) override;
    void setTraceFlush(bool on) override;
    int getResultLength() override;
    rt::Value fetchRow() override;
    rt::Value getNow() override { return rt::Value(OneSQL::NOW_MARK); }
    rt::Value getTime() override { return rt::Value(OneSQL::TIME_MARK); }
    void deleteAction(const std::string& table, const std::string& where,
                      const rt::Array* param = nullptr) override;
    void updateAction(const std::string& table, const rt::Map& values, const std::string& where,
                      const rt::Array* param = nullptr) override;
    void insertAction(const std::string& table, const rt::Map& values) override;
    std::uint64_t getDBSize() const;
    std::optional<std::uint64_t> getSpaceSIze() const;
    std::string getUserDB_PATH() const;
    std::string getbackupDB_PATH() const;
    std::string getMsterDB_PATH() const;

    // --- transfer (POST form requests under "ikou_ver2/" on the API server)
    static constexpr std::string_view USER_ID_LETTERS =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::size_t USER_ID_LENGTH = 16;
    // The codes the server issues, which the player reads off one device and types on the other.
    static constexpr std::size_t SAVEKEY_LENGTH = 8;
    static constexpr std::size_t RAND_ID_LENGTH = 4;
    // The API host and app id; unset, they are read from the application object.
    void setTransferServer(std::string domain, int appID);
    void sendSaveData(SendCallback res_func) override;
    void sendSaveCan(const std::string& savekey, const std::string& rand_id,
                     ResultCallback res_func) override;
    void getSaveData(const std::string& savekey, const std::string& rand_id,
                     ResultCallback res_func) override;

private:
    void load();
    // Transfer steps.
    MyHTTP& client();
    rt::FileLoader& loader();
    std::string appId() const;
    void keysIssued(const rt::Map& result);
    void uploadBytes(const std::vector<std::uint8_t>& bytes);
    void downloaded(const rt::Map& result);
    void checkBytes(const std::vector<std::uint8_t>& bytes);
    void checked(const rt::Map& result);
    // Integrity, the table and its savekey row; empty when the file holds this save.
    std::string verifyReceived(const std::string& storageName) const;
    void failReceiveRestoring();
    void callSend(int ok, const std::string& key, const std::string& id);
    void callReceive(int ok);

    std::string appPrefix_;
    std::string table_;
    std::shared_ptr<OneSQL> oneSQL;
    rt::Map dataLast;
    OneSQL::FlushStatements flushSql_;

    SendCallback res_func1;
    ResultCallback res_func2;
    std::unique_ptr<MyHTTP> myHTTP;
    std::unique_ptr<rt::FileLoader> url_loader;
    std::string savekey;
    std::string rand_id;
    std::optional<std::string> domain_;
    std::optional<int> appID_;
};

}  // namespace zemdo

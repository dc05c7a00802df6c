#pragma once
// Base of the persistent store: the live map and the import mark, and operations that do
// nothing here; the SQLite store overrides them.

#include <functional>
#include <string>

#include "runtime/core/Value.h"

namespace zemdo {

class BaseSharedObject {
public:
    using SendCallback =
        std::function<void(int ok_flg, const std::string& savekey, const std::string& rand_id)>;
    using ResultCallback = std::function<void(int ok_flg)>;

    virtual ~BaseSharedObject() = default;

    // Set once the server has confirmed the check of a received save; from then on flush
    // writes nothing until the app starts again.
    bool torikomiSaikidou = false;
    // The live values every part reads and writes; an assignment never touches the table.
    rt::Map data;

    virtual bool flush() { return false; }
    virtual void sendSaveCan(const std::string& savekey, const std::string& rand_id,
                             ResultCallback res_func) {
        (void)savekey, (void)rand_id, (void)res_func;
    }
    virtual void sendSaveData(SendCallback res_func) { (void)res_func; }
    virtual void getSaveData(const std::string& savekey, const std::string& rand_id,
                             ResultCallback res_func) {
        (void)savekey, (void)rand_id, (void)res_func;
    }
    virtual void backupEXE() {}
    virtual void selectActionMaster(const std::string& sql, const rt::Array* param = nullptr) {
        (void)sql, (void)param;
    }
    virtual void selectAction(const std::string& sql, const rt::Array* param = nullptr) {
        (void)sql, (void)param;
    }
    virtual void execute(const std::string& sql, const rt::Array* param = nullptr) {
        (void)sql, (void)param;
    }
    virtual void setTraceFlush(bool on) { (void)on; }
    virtual void traceLastSQL() {}
    virtual int getResultLength() { return -1; }
    virtual rt::Value fetchRow() { return rt::Value::null(); }
    virtual void traceRow(const rt::Value& row) { (void)row; }
    virtual rt::Value getNow() { return rt::Value::null(); }
    virtual rt::Value getTime() { return rt::Value::null(); }
    virtual void deleteAction(const std::string& table, const std::string& where,
                              const rt::Array* param = nullptr) {
        (void)table, (void)where, (void)param;
    }
    virtual void updateAction(const std::string& table, const rt::Map& values,
                              const std::string& where, const rt::Array* param = nullptr) {
        (void)table, (void)values, (void)where, (void)param;
    }
    virtual void insertAction(const std::string& table, const rt::Map& values) {
        (void)table, (void)values;
    }
    virtual bool isDebug() { return false; }
    double size() const { return -1; }
    void viewAlertMessage() {}
    void clear() {}
};

}  // namespace zemdo

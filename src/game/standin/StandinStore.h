#pragma once
// Stand-in for the persistent store until the SQLite store lands: values kept in memory only.
// Same calls as the store the game uses: getLocal, data, flush, backupEXE, torikomiSaikidou.

#include <memory>
#include <string>

#include "runtime/core/Value.h"

namespace zemdo {

class StandinStore {
public:
    // The store of the prefix, made on first use. Stand-in: nothing survives the process.
    static std::shared_ptr<StandinStore> getLocal(const std::string& appPrefix);
    static std::shared_ptr<StandinStore> getInstance();
    // Forgets every store (a new run in the same process).
    static void forgetAll();

    explicit StandinStore(std::string prefix) : appPrefix(std::move(prefix)) {}

    rt::Map data;
    bool torikomiSaikidou = false;

    bool flush() {
        ++flushes;
        return true;
    }
    void backupEXE() { ++backups; }

    const std::string appPrefix;
    int flushes = 0;
    int backups = 0;
};

}  // namespace zemdo

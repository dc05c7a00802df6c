#pragma once
// The install ping once, then at most one activity ping a local calendar day: an HTTPS GET of
// "/install/<prefix>_install.php" on the API server. A reply with a 2xx status records the day
// in the store; a failure, another status or the 30 s time-out records nothing, so the next start
// sends the same ping again.

#include <memory>
#include <optional>
#include <string>

#include "runtime/core/LocalDate.h"

namespace rt {
class HttpLoader;
class Timer;
}  // namespace rt

namespace zemdo {

class BaseSharedObject;

class MyDB {
public:
    static constexpr double TIMEOUT_MS = 30000;

    MyDB();
    ~MyDB();
    MyDB(const MyDB&) = delete;
    MyDB& operator=(const MyDB&) = delete;

    // Sends the ping that is due, if any; the outcome shows only in the store keys.
    void _install(const std::shared_ptr<BaseSharedObject>& so);

    // "2024-03-05": year, month and day in two digits.
    static std::string dateLabel(const rt::LocalDate& date);
    // The API host, app prefix and app id; unset, they are read from the application object.
    void setServer(std::string domain, std::string appPrefix, int appID);

    int install_chu = 0;  // 1 while a ping is under way (and for the run when none was due)

private:
    void send(const std::string& mode, const std::string& installDate);
    void completed();
    void failed(const std::string& why);
    void end();
    std::string today() const;

    std::unique_ptr<rt::Timer> timer;
    std::shared_ptr<BaseSharedObject> so;
    std::unique_ptr<rt::HttpLoader> myLoader;
    int status_ = 0;
    std::optional<std::string> domain_;
    std::optional<std::string> appPrefix_;
    std::optional<int> appID_;
};

}  // namespace zemdo

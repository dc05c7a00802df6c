#pragma once
// The opt-in chain: on iOS the tracking authorisation while it is undecided, then the
// advertising id ("Dummy_IDFA" 1 s after the call on the desktop build, the empty text after an
// id error), handed to the id callback, then the push step: on iOS the push-token registration,
// until one registration has been answered with a 2xx reply on this install.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/tamblet/core/SystemBaseClass.h"
#include "runtime/core/Signal.h"
#include "runtime/core/Timer.h"
#include "runtime/native/TrackingAuthorization.h"

namespace zemdo {

class QvPushIOS;

class MyOptIn : public SystemBaseClass {
public:
    using IdCallback = std::function<void(const std::string& idfa)>;
    static constexpr std::string_view KEY_PUSH = "pushFlg";
    static constexpr std::string_view DESKTOP_IDFA = "Dummy_IDFA";

    explicit MyOptIn(IdCallback idfaCompletionCallback, bool enableDebugLog = false,
                     IFLogger* logger = nullptr);
    ~MyOptIn() override;

    void call(std::function<void()> completionCallback = {});
    bool optInCompleted() const { return idfaCompletion && pushCompletion; }
    void optInPushNotification();

    const std::optional<std::string>& idfa() const { return _idfa; }
    bool hasIDFA() const { return _idfa.has_value(); }
    bool hasValidIDFA() const;
    QvPushIOS* pushRegistration() const { return qvPush.get(); }

private:
    void requestId();
    void idComplete(const std::string& id);
    void idError(const std::string& message);
    void finishId();
    void completionCheck();
    void stopListening();

    bool idfaCompletion = false;
    bool pushCompletion = false;
    std::optional<std::string> _idfa;
    IdCallback idCallback;
    std::function<void()> completionCallback_;
    rt::TrackingAuthorization* tracking = nullptr;
    std::unique_ptr<rt::Timer> desktopTimer;
    std::optional<rt::Signal<rt::TrackingStatus>::Id> authListener;
    std::optional<rt::Signal<const std::string&>::Id> idListener;
    std::optional<rt::Signal<const std::string&>::Id> errorListener;
    std::shared_ptr<QvPushIOS> qvPush;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zemdo

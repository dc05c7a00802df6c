#pragma once
// A game run on a phone profile whose mediation plug-in is the runtime's scriptable fake,
// answering as a plug-in would: the SDK start event after initialize, a load event after each
// load (success unless told otherwise, or none while held), readiness by what loaded.

#include <map>
#include <memory>
#include <string>

#include "GameRun.h"
#include "game/Main.h"
#include "game/ads/AdManager.h"
#include "game/ads/AppLovinMax.h"
#include "game/extension/MaxExtension.h"
#include "runtime/native/FakeNativeExtension.h"
#include "runtime/native/NativeExtensionRegistry.h"

namespace zemdo::test {

inline const char* const ALL_IDS =
    "max_in_and=INTER&max_re_and=REWARD&max_ban_and=BANNER&max_rec_and=MREC";

class FakeMaxRun {
public:
    explicit FakeMaxRun(const char* profile = "android",
                        std::vector<std::string> overrides = {"api_host=127.0.0.1:9",
                                                              "push_host=127.0.0.1:9"})
        : run(*rt::DeviceProfile::named(profile), std::move(overrides)) {
        // The platform's plug-in registry makes this fake for the mediation plug-in.
        run.native.extensions->registerFactory(MaxExtension::EXTENSION_ID, [this] {
            fake = std::make_shared<rt::FakeNativeExtension>();
            script(*fake);
            return fake;
        });
    }

    Main& start() {
        Main& app = run.start();
        run.ticks(1);
        return app;
    }
    // Settings and id given, the SDK started and the first loads answered.
    void startSdk(const std::string& settings = ALL_IDS) {
        ads().client().onSettings(settings);
        ads().setIDFA("IDFA");
        run.ticks(2);
    }
    AdManager& ads() { return *run.app().adManager; }
    AppLovinMax& client() { return ads().client(); }
    int callsOf(const std::string& function) const {
        int n = 0;
        if (fake)
            for (const auto& c : fake->calls()) n += c.function == function;
        return n;
    }
    void raise(const std::string& code, const std::string& unit) {
        fake->raiseStatus(code, "AdUnitID:" + unit);
    }

    // What the fake plug-in does on loads: "ok", "fail" or "hold" (no answer).
    std::string loadAnswer = "ok";
    std::map<std::string, bool> loaded;

    GameRun run;
    std::shared_ptr<rt::FakeNativeExtension> fake;

private:
    void script(rt::FakeNativeExtension& f) {
        f.respond("BRVMaxInitializeSdk", [this](auto) {
            fake->raiseStatus("didInitializeSdk", "");
            return std::optional<rt::NativeValue>();
        });
        for (auto [fn, unit] : {std::pair{"BRVMaxLoadInterstitialAd", "INTER"},
                                std::pair{"BRVMaxLoadRewardedAd", "REWARD"}}) {
            std::string u = unit;
            f.respond(fn, [this, u](auto) {
                if (loadAnswer == "ok") {
                    loaded[u] = true;
                    fake->raiseStatus("didLoad", "AdUnitID:" + u);
                } else if (loadAnswer == "fail") {
                    fake->raiseStatus("didFailToLoad", "AdUnitID:" + u + ",ErrorCode:204");
                }
                return std::optional<rt::NativeValue>();
            });
        }
        for (auto [fn, unit] : {std::pair{"BRVMaxIsReadyInterstitialAd", "INTER"},
                                std::pair{"BRVMaxIsReadyRewardedAd", "REWARD"}}) {
            std::string u = unit;
            f.respond(fn, [this, u](auto) { return std::optional<rt::NativeValue>(loaded[u]); });
        }
        for (auto [fn, unit] : {std::pair{"BRVMaxShowInterstitialAd", "INTER"},
                                std::pair{"BRVMaxShowRewardedAd", "REWARD"}}) {
            std::string u = unit;
            f.respond(fn, [this, u](auto) {
                loaded[u] = false;
                return std::optional<rt::NativeValue>(true);
            });
        }
        for (auto [fn, unit] :
             {std::pair{"BRVMaxCreateBanner", "BANNER"}, std::pair{"BRVMaxCreateMRec", "MREC"}}) {
            std::string u = unit;
            f.respond(fn, [this, u](auto) {
                fake->raiseStatus("didLoad", "AdUnitID:" + u);
                return std::optional<rt::NativeValue>();
            });
        }
    }
};

}  // namespace zemdo::test

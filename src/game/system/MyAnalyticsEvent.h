#pragma once
// One queued analytics event: its full name (as sent), its short name (as stored; shorter for
// stage events), and whether it is unique (once per install) or a stage event.
//
// Stored forms: "*" + full name (unique), "#" + short name (stage event), the bare full name.

#include <optional>
#include <string>
#include <string_view>

namespace zemdo {

class MyAnalyticsEvent {
public:
    MyAnalyticsEvent(std::string name, bool unique, bool stage = false);

    std::string eventName;
    std::string shortName;
    bool isUnique = false;
    bool isStageEvent = false;

    std::string toString() const;
    std::string toLogString() const;
    // The event a stored item stands for.
    static MyAnalyticsEvent createFrom(std::string_view item);

    // Stage-First-007-Begin -> F007B; each step replaces its first occurrence only.
    static std::string toShortCode(std::string_view name);
    // F007B -> Stage-First-007-Begin; a text holding "Stage-" stays as it is.
    static std::string fromShortCode(std::string_view code);
    // One or more ASCII letters, digits and hyphens.
    static bool isValidName(std::string_view name);
};

}  // namespace zemdo

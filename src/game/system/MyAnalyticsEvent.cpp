/*
 * Converts events between the full name that is sent and the compact text that is stored, with a
 * one-character mark carrying the kind of event. createFrom() reverses toString(), and
 * isValidName() keeps the marks and the list's comma out of names.
 */
#include "game/system/MyAnalyticsEvent.h"

namespace zemdo {

namespace {

std::string replaceFirst(std::string text, std::string_view from, std::string_view to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

MyAnalyticsEvent::MyAnalyticsEvent(std::string name, bool unique, bool stage)
    : eventName(name), shortName(std::move(name)), isUnique(unique), isStageEvent(stage) {
    if (isStageEvent) shortName = toShortCode(eventName);
}

std::string MyAnalyticsEvent::toString() const {
    // Unique wins when both flags are set, and the stage flag is then lost in the stored form.
    if (isUnique) return "*" + eventName;
    if (isStageEvent) return "#" + shortName;
    return eventName;
}

std::string MyAnalyticsEvent::toLogString() const {
    if (isUnique) return eventName + "(Unique)";
    if (isStageEvent) return eventName + "(Stage)";
    return eventName;
}

MyAnalyticsEvent MyAnalyticsEvent::createFrom(std::string_view item) {
    // The mark is found at any position and only its first occurrence is removed; a second one
    // stays and fails isValidName().
    if (auto at = item.find('*'); at != std::string_view::npos) {
        std::string name(item);
        name.erase(at, 1);
        return MyAnalyticsEvent(name, true);
    }
    if (auto at = item.find('#'); at != std::string_view::npos) {
        std::string code(item);
        code.erase(at, 1);
        MyAnalyticsEvent e(fromShortCode(code), false, true);
        // Keeps the code exactly as stored instead of deriving it again from the expanded name.
        e.shortName = code;
        return e;
    }
    return MyAnalyticsEvent(std::string(item), false);
}

std::string MyAnalyticsEvent::toShortCode(std::string_view name) {
    std::string s(name);
    s = replaceFirst(s, "Stage-First-", "F");
    s = replaceFirst(s, "Stage-Total-", "T");
    s = replaceFirst(s, "-Begin", "B");
    s = replaceFirst(s, "-Clear", "C");
    return s;
}

std::string MyAnalyticsEvent::fromShortCode(std::string_view code) {
    std::string s(code);
    if (s.find("Stage-") != std::string::npos) return s;
    // The order works because no expansion brings in a capital that a later step looks for: F007C
    // becomes Stage-First-007C, then Stage-First-007-Clear.
    s = replaceFirst(s, "F", "Stage-First-");
    s = replaceFirst(s, "T", "Stage-Total-");
    s = replaceFirst(s, "B", "-Begin");
    s = replaceFirst(s, "C", "-Clear");
    return s;
}

bool MyAnalyticsEvent::isValidName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace zemdo

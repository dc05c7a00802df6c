/*
 * Answers plug-in calls from a table a test fills in. Each call is recorded first, then traced if
 * an id is set, then passed to the responder stored under the function's name. Fixed answers and
 * custom responders share that table, so the last one set for a name wins.
 */
#include "runtime/native/FakeNativeExtension.h"

#include <algorithm>
#include <sstream>

#include "runtime/core/Log.h"

namespace rt {
namespace {

std::string describe(std::string_view function, std::span<const NativeValue> args,
                     const std::vector<std::string>* masked) {
    std::ostringstream s;
    s << function << "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) s << ", ";
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Only text is quoted or masked; a null list masks nothing.
                if constexpr (std::is_same_v<T, std::string>) {
                    if (masked && std::find(masked->begin(), masked->end(), v) != masked->end())
                        s << "<secret>";
                    else
                        s << '"' << v << '"';
                } else if constexpr (std::is_same_v<T, bool>)
                    s << (v ? "true" : "false");
                else
                    s << v;
            },
            args[i]);
    }
    s << ")";
    return s.str();
}

}  // namespace

std::optional<NativeValue> FakeNativeExtension::call(std::string_view function,
                                                     std::span<const NativeValue> args) {
    // Recorded before the lookup, so calls without a responder count too. The arguments are copied
    // because a span does not own them.
    calls_.push_back(Call{std::string(function), {args.begin(), args.end()}});
    if (!traceId_.empty())
        trace("plugin " + traceId_ + " " + describe(function, args, masked_.get()));
    auto it = responders_.find(function);
    if (it == responders_.end()) return std::nullopt;
    // Calling the copy keeps the running function alive when it sets a new responder for its own
    // name, which overwrites the map entry.
    auto responder = it->second;  // may replace itself
    return responder(args);
}

void FakeNativeExtension::answer(std::string function, NativeValue value) {
    responders_[std::move(function)] = [value](std::span<const NativeValue>) {
        return std::optional<NativeValue>(value);
    };
}

void FakeNativeExtension::respond(std::string function, Responder responder) {
    responders_[std::move(function)] = std::move(responder);
}

std::vector<std::string> FakeNativeExtension::functionsCalled() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) out.push_back(c.function);
    return out;
}

}  // namespace rt

#include "runtime/native/FakeNativeExtension.h"

namespace rt {

std::optional<NativeValue> FakeNativeExtension::call(std::string_view function,
                                                     std::span<const NativeValue> args) {
    calls_.push_back(Call{std::string(function), {args.begin(), args.end()}});
    auto it = responders_.find(function);
    if (it == responders_.end()) return std::nullopt;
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

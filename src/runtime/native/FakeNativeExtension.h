#pragma once
// A scriptable plug-in backend for tests: records every call, answers what the test set up,
// and raises the status events the test asks for (they arrive between ticks, like real ones).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/native/NativeExtensionBackend.h"

namespace rt {

class FakeNativeExtension final : public NativeExtensionBackend {
public:
    struct Call {
        std::string function;
        std::vector<NativeValue> args;
        bool operator==(const Call&) const = default;
    };
    using Responder = std::function<std::optional<NativeValue>(std::span<const NativeValue>)>;

    std::optional<NativeValue> call(std::string_view function,
                                    std::span<const NativeValue> args) override;
    void dispose() override { disposed_ = true; }

    // A fixed answer for a function; unanswered functions answer nothing.
    void answer(std::string function, NativeValue value);
    // Runs on each call of the function; may raise events (as a plug-in raising inside a call).
    void respond(std::string function, Responder responder);
    void raiseStatus(std::string code, std::string level) {
        raise(std::move(code), std::move(level));
    }

    // From now on every call is traced as "plugin <id> <function>(<args>)". A text argument
    // equal to one of `masked` (the values of secret settings) is traced as <secret>.
    void traceAs(std::string id, std::shared_ptr<const std::vector<std::string>> masked = {}) {
        traceId_ = std::move(id);
        masked_ = std::move(masked);
    }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> functionsCalled() const;
    bool disposed() const { return disposed_; }

private:
    std::vector<Call> calls_;
    std::map<std::string, Responder, std::less<>> responders_;
    bool disposed_ = false;
    std::string traceId_;
    std::shared_ptr<const std::vector<std::string>> masked_;
};

}  // namespace rt

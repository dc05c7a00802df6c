#pragma once
// The result of decoding outside input: a value, or the reason it could not be decoded.

#include <stdexcept>
#include <string>
#include <utility>

namespace rt {

template <class T>
class Decoded {
public:
    static Decoded success(T value) { return Decoded(std::move(value), {}); }
    static Decoded failure(std::string error) {
        if (error.empty()) error = "invalid input";
        return Decoded(T{}, std::move(error));
    }

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    // Reading the value of a failed result is a programming error.
    const T& value() const& {
        if (!ok()) throw std::logic_error("Decoded::value() of a failed result: " + error_);
        return value_;
    }
    T&& value() && {
        if (!ok()) throw std::logic_error("Decoded::value() of a failed result: " + error_);
        return std::move(value_);
    }
    // Empty when ok().
    const std::string& error() const { return error_; }

private:
    Decoded(T value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
    T value_;
    std::string error_;
};

}  // namespace rt

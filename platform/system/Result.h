#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// Why a call failed: the system's error number when the system said no (0 when the failure is
// the program's own finding), and the reason in words for a person.
struct Error {
    int code = 0;
    std::string message;

    // The error the system reports by `code` (an errno value), in its own words.
    static Error fromCode(int code) { return {code, std::strerror(code)}; }
    static Error withMessage(std::string message, int code = 0) { return {code, std::move(message)}; }
};

// A call's value, or the error that kept it from one: one way for every failure to come back,
// so that no caller reads errno or an out-parameter afterwards.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool hasValue() const { return state_.index() == 0; }
    bool isError() const { return !hasValue(); }
    explicit operator bool() const { return hasValue(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T releaseValue() { return std::get<0>(std::move(state_)); }
    T valueOr(T fallback) const& { return hasValue() ? value() : std::move(fallback); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

// A call that gives nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool hasValue() const { return !failed_; }
    bool isError() const { return failed_; }
    explicit operator bool() const { return hasValue(); }

    const Error& error() const { return error_; }
    // For TRY, which takes the value of any result.
    void releaseValue() {}

private:
    Error error_;
    bool failed_ = false;
};

// Errors of the system, read from errno where a system call left it.
inline Error lastSystemError() { return Error::fromCode(errno); }

}

// The value of a Result, or a return of its error from the calling function (whose own result
// takes the Error): a failure passes up a chain of calls in one word at each step.
#define TRY(expression)                                        \
    ({                                                         \
        auto tried_ = (expression);                            \
        if (tried_.isError())                                  \
            return tried_.error();                             \
        tried_.releaseValue();                                 \
    })

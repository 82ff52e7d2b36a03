// The one way expected failures travel: a call that can fail for reasons
// outside the program (a file that is missing, a document that is not
// well-formed, a server that answers 404) gives a Status or a Result<T>,
// never an exception, and its header says what it gives on success and on
// failure. Exceptions are kept for what should not happen: a broken
// invariant, memory exhausted, a library that cannot be set up. Relies only
// on the standard library.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace feedbib {

// What kind of thing failed, for callers that act on it to test instead
// of the message's words.
enum class FailureKind {
    input,       // what was to be read is missing, unreadable or malformed (the default)
    endedEarly,  // input that stops before it is whole: a cut-off document
    usage,       // the command line (or the environment it reads) asks for what cannot run
    output,      // what was to be written could not be
    network,     // the host could not be reached at all: no connection, no address
};

// Why something failed, in words fit for a message, and its kind.
struct Failure {
    std::string message;
    FailureKind kind = FailureKind::input;
};

// Success, or a failure with its message and kind.
class [[nodiscard]] Status {
public:
    static Status success() { return Status(); }
    static Status failure(std::string message, FailureKind kind = FailureKind::input) {
        return Status(Failure{std::move(message), kind});
    }
    Status(Failure failure) : failed_(true), message_(std::move(failure.message)), kind_(failure.kind) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // The failure's message; empty on success.
    const std::string& message() const { return message_; }
    // The failure's kind; only on failure.
    FailureKind kind() const {
        assert(!ok());
        return kind_;
    }
    // The failure itself, to pass on as the caller's own; only on failure.
    Failure failure() const {
        assert(!ok());
        return Failure{message_, kind_};
    }

private:
    Status() = default;
    bool failed_ = false;
    std::string message_;
    FailureKind kind_ = FailureKind::input;
};

// A value, or a failure with its message.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only on success.
    T& value() & {
        assert(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The failure's message; only on failure.
    const std::string& message() const {
        assert(!ok());
        return std::get<1>(state_).message;
    }
    // The failure's kind; only on failure.
    FailureKind kind() const {
        assert(!ok());
        return std::get<1>(state_).kind;
    }
    // The failure itself, to pass on as the caller's own; only on failure.
    Failure failure() const { return std::get<1>(state_); }
    // The failure as a Status; success when there is a value.
    Status status() const { return ok() ? Status::success() : Status(failure()); }

private:
    std::variant<T, Failure> state_;
};

}  // namespace feedbib

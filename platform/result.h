#pragma once
// The outcome of an operation that can fail: its value, or the text of what went wrong.
//
//   Result<std::string> ReadName() {
//     if (!ok) return Error{"the file is empty"};
//     return name;
//   }
//   Result<std::string> name = ReadName();
//   if (!name) log::Warning(name.error()); else Use(name.value());
//
// In a function that returns a Result itself, QUORREL_TRY hands a failure on as it is:
//
//   Result<void> Save() {
//     QUORREL_TRY(WriteHeader());  // returns WriteHeader's error, if any
//     return WriteBody();
//   }

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace quorrel {

// What went wrong, in words a log line or a message can show, and, for a caller that answers by
// the kind of failure (the service's HTTP status), a code; 0 when there is none.
struct Error {
  std::string message;
  int code = 0;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : value_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error)
      : value_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit by design

  bool ok() const { return value_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; asking a failed result for it is a programming error and ends the program.
  const T& value() const& { return *Check(std::get_if<0>(&value_)); }
  T& value() & { return *Check(std::get_if<0>(&value_)); }
  T&& value() && { return std::move(*Check(std::get_if<0>(&value_))); }
  T ValueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }
  T ValueOr(T fallback) && { return ok() ? std::move(value()) : std::move(fallback); }

  // Empty for a success.
  const std::string& error() const {
    static const std::string kNone;
    const Error* failure = std::get_if<1>(&value_);
    return failure != nullptr ? failure->message : kNone;
  }
  // The failure's code; 0 for a success.
  int errorCode() const {
    const Error* failure = std::get_if<1>(&value_);
    return failure != nullptr ? failure->code : 0;
  }

 private:
  template <typename P>
  static P* Check(P* value) {
    if (value == nullptr) {
      std::fputs("quorrel: the value of a failed result was asked for\n", stderr);
      std::abort();
    }
    return value;
  }

  std::variant<T, Error> value_;
};

// A result with no value: success, or what went wrong.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error)
      : error_(std::move(error.message)), code_(error.code), failed_(true) {}  // NOLINT: implicit

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }
  int errorCode() const { return code_; }

 private:
  std::string error_;
  int code_ = 0;
  bool failed_ = false;
};

}  // namespace quorrel

// Evaluates `expression` (a Result of any type) and, when it failed, returns its error (text and
// code) from the enclosing function (which returns a Result of any type); otherwise goes on.
#define QUORREL_TRY(expression)                                                            \
  do {                                                                                     \
    if (auto quorrel_try_result = (expression); !quorrel_try_result.ok())                  \
      return ::quorrel::Error{quorrel_try_result.error(), quorrel_try_result.errorCode()}; \
  } while (false)

// The one result type of the libraries: a value, or an error with a code a
// caller can branch on and a message for people (a fixed text of the system
// or a library's own text). Nobody compares messages: branch on the code.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace varnel {

enum class ErrorCode {
  Failed,        // no more specific code applies
  InvalidInput,  // the caller's input is not what the operation takes
  NotFound,      // the thing asked for is not there
  Full,          // a bounded store or list holds all it may
  Io,            // the system refused a read or a write
  Database,      // SQLite failed or the file is not what it should be
  Busy,          // another writer holds the store
  Unsupported,   // another version or format than this build reads
};

struct Error {
  std::string message;
  ErrorCode code = ErrorCode::Failed;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }
inline Error fail(ErrorCode code, std::string message) { return Error{std::move(message), code}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }

  const std::string& error() const { return std::get<1>(v_).message; }
  ErrorCode code() const { return std::get<1>(v_).code; }
  // The error itself, to hand on as another Result's.
  const Error& failure() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// For operations that produce nothing but may fail.
using Status = Result<std::monostate>;
inline Status success() { return std::monostate{}; }

}  // namespace varnel

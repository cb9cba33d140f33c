// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Conversion errors as values.
//
// A conversion that fails returns a `ConversionError`: what went wrong and
// the text it went wrong on. Nothing is formatted while reckoning; the
// message the user is shown is built from the one table below only when an
// error is reported, so a failing row of a batch costs no more than a
// succeeding one. orvane-calc and the page write the message of an error
// (`MessageOf`); the window raises it at its event handlers as an
// `EConvertError` with the same message (`ThrowConversionError`).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvane {

enum class ErrorKind : std::uint8_t {
  kInvalidDate,     // "'<text>' is not a valid date"
  kInvalidInteger,  // "'<text>' is not a valid integer value"
  kCountRange,      // "'<text>' is not a count from 0 to 999"
  kDateEncode,      // "Invalid argument to date encode"
};

// A failed conversion. `text` views the text handed to the conversion, so it
// is valid as long as that text is.
struct ConversionError {
  ErrorKind kind;
  std::string_view text;

  friend constexpr bool operator==(const ConversionError&, const ConversionError&) = default;
};

// The one table of messages: each is `before`, the offending text when
// `quotes_text`, and `after`.
struct MessageParts {
  std::string_view before;
  bool quotes_text;
  std::string_view after;
};
inline constexpr std::array<MessageParts, 4> kMessages = {{
    {"'", true, "' is not a valid date"},
    {"'", true, "' is not a valid integer value"},
    {"'", true, "' is not a count from 0 to 999"},
    {"Invalid argument to date encode", false, ""},
}};

// Appends the message of `error` to `out` (anything with `append`).
template <class Out>
void AppendMessage(const ConversionError& error, Out& out) {
  const MessageParts& parts = kMessages[static_cast<std::size_t>(error.kind)];
  out.append(parts.before);
  if (parts.quotes_text)
    out.append(error.text);
  out.append(parts.after);
}

// The message of `error`, as an exception carries it (no full stop).
inline std::string MessageOf(const ConversionError& error) {
  std::string text;
  AppendMessage(error, text);
  return text;
}

// Ends a message as the error box shows it: with its full stop. Every message
// shown to a user, in the window, on the page, by orvane-calc and in a
// batch's error column, is ended here.
template <class Out>
void EndShownMessage(Out& out) {
  out.append(".");
}

// The message of `error` as the error box shows it, "'x' is not a valid date.".
template <class Out>
void AppendShownMessage(const ConversionError& error, Out& out) {
  AppendMessage(error, out);
  EndShownMessage(out);
}
inline std::string ShownMessageOf(const ConversionError& error) {
  std::string text;
  AppendShownMessage(error, text);
  return text;
}

// A value, or the error that stopped it. For the small values of the
// conversions, which are copied as plain bytes.
template <class T>
class Result {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  constexpr Result(T value) : value_(value), ok_(true) {}  // implicit, as a value returned
  constexpr Result(ConversionError error) : error_(error), ok_(false) {}

  constexpr bool ok() const { return ok_; }
  // Preconditions: ok().
  constexpr const T& value() const { return value_; }
  // Preconditions: !ok().
  constexpr const ConversionError& error() const { return error_; }

 private:
  union {
    T value_;
    ConversionError error_;
  };
  bool ok_;
};

// Throws EConvertError with the message of `error` (see exceptions.h); for the
// callers that show errors as exceptions.
[[noreturn]] void ThrowConversionError(const ConversionError& error);

// The value of `result`, or its error thrown as EConvertError.
template <class T>
T ValueOrThrow(const Result<T>& result) {
  if (!result.ok())
    ThrowConversionError(result.error());
  return result.value();
}

}  // namespace orvane

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/errors.h"

#include <new>
#include <system_error>

namespace orvane::cli {

std::string_view EscapedFailureText(const std::exception_ptr& failure) noexcept {
  if (!failure)
    return "an unexpected failure";
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (const std::length_error&) {
    return kOutOfMemory;
  } catch (const std::system_error& e) {
    // What std::thread throws when the system gives no thread (a process
    // limit, no memory for its stack).
    if (e.code() == std::errc::resource_unavailable_try_again)
      return kCannotStartThread;
    return e.what();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "an unexpected failure";
}

}  // namespace orvane::cli

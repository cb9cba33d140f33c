// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/errors.h"

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace orvane::cli {
namespace {

// What the process says for a failure that no form caught: out of memory
// and out of threads in their own words, anything else in its own.
TEST(EscapedFailureText, ResourcesInTheirOwnWords) {
  const struct {
    std::exception_ptr failure;
    std::string text;
  } kCases[] = {
      {std::make_exception_ptr(std::bad_alloc()), "out of memory"},
      {std::make_exception_ptr(std::bad_array_new_length()), "out of memory"},
      {std::make_exception_ptr(std::length_error("vector::_M_realloc_insert")), "out of memory"},
      {std::make_exception_ptr(
           std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))),
       "cannot start a thread"},
      {std::make_exception_ptr(
           std::system_error(std::make_error_code(std::errc::io_error), "sync")),
       "sync: " + std::make_error_code(std::errc::io_error).message()},
      {std::make_exception_ptr(std::runtime_error("odd")), "odd"},
      {std::make_exception_ptr(42), "an unexpected failure"},
      {nullptr, "an unexpected failure"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(EscapedFailureText(c.failure), c.text);
}

}  // namespace
}  // namespace orvane::cli

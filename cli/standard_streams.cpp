// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/standard_streams.h"

#include <cstdio>
#include <streambuf>

namespace orvane::cli {
namespace {

// A stream buffer that keeps nothing of its own: every character goes to,
// or comes from, the C library's stream at once, so that what the program
// writes through stdio and through this stream stays in order.
class StdioBuffer final : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return std::fflush(file_) == 0 ? traits_type::not_eof(c) : traits_type::eof();
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

  int_type underflow() override {
    const int c = std::getc(file_);
    if (c == EOF)
      return traits_type::eof();
    std::ungetc(c, file_);
    return c;
  }
  int_type uflow() override {
    const int c = std::getc(file_);
    return c == EOF ? traits_type::eof() : c;
  }
  int_type pbackfail(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()))
      return traits_type::eof();
    return std::ungetc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsgetn(char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fread(s, 1, static_cast<std::size_t>(n), file_));
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::istream& StandardInput() {
  static StdioBuffer buffer(stdin);
  static std::istream stream(&buffer);
  return stream;
}

std::ostream& StandardOutput() {
  static StdioBuffer buffer(stdout);
  static std::ostream stream(&buffer);
  return stream;
}

std::ostream& StandardError() {
  static StdioBuffer buffer(stderr);
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace orvane::cli

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Windows: the arguments come from the wide command line (the narrow argv is
// in the ANSI code page and loses what that cannot show), the standard
// streams are put in binary mode (text mode writes "\r\n" for "\n", reads
// "\r\n" as "\n" and ends input at Ctrl+Z), and the console, where there is
// one, shows and reads UTF-8 until the program ends.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

#include "cli/process_console.h"

namespace orvane::cli {
namespace {

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1)
    return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the terminating null
  return text;
}

}  // namespace

std::vector<std::string> ProcessConsole::Utf8Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr && count == argc) {
    for (int i = 0; i < count; ++i)
      arguments.push_back(Utf8(wide[i]));
  } else {
    arguments.assign(argv, argv + argc);  // as the C runtime split them
  }
  if (wide != nullptr)
    LocalFree(wide);
  return arguments;
}

void ProcessConsole::Open() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The C runtime writes an unbuffered stream byte by byte, and a console
  // shows a character whose UTF-8 bytes come in separate writes as two
  // wrong ones: buffer both (the error stream is flushed after each
  // message all the same).
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  std::setvbuf(stderr, nullptr, _IOFBF, 1 << 12);
  // Zero where the process has no console (output to a file or a pipe).
  saved_output_code_page_ = GetConsoleOutputCP();
  saved_input_code_page_ = GetConsoleCP();
  if (saved_output_code_page_ != 0)
    SetConsoleOutputCP(CP_UTF8);
  if (saved_input_code_page_ != 0)
    SetConsoleCP(CP_UTF8);
}

void ProcessConsole::Close() {
  if (saved_output_code_page_ != 0)
    SetConsoleOutputCP(saved_output_code_page_);
  if (saved_input_code_page_ != 0)
    SetConsoleCP(saved_input_code_page_);
}

}  // namespace orvane::cli

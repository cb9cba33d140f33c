// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/annotate.h"

#include <string>
#include <string_view>

namespace orvane::gedcom {
namespace {

std::string_view EndText(LineEnd end) {
  switch (end) {
    case LineEnd::kCrLf:
      return "\r\n";
    case LineEnd::kCr:
      return "\r";
    case LineEnd::kLf:
    case LineEnd::kNone:
      break;
  }
  return "\n";
}

// ASCII text in the file's character form.
std::string Encoded(std::string_view ascii, ByteForm form) {
  if (form == ByteForm::kBytes)
    return std::string(ascii);
  std::string out;
  out.reserve(ascii.size() * 2);
  for (const char c : ascii) {
    if (form == ByteForm::kUtf16Le) {
      out += c;
      out += '\0';
    } else {
      out += '\0';
      out += c;
    }
  }
  return out;
}

std::string Lines(const Annotation& a, const Tree& tree, bool after_last_unended) {
  const std::string_view end =
      EndText(a.after.end == LineEnd::kNone ? tree.first_line_end : a.after.end);
  std::string text;
  if (after_last_unended)
    text += end;
  if (a.new_birth) {
    text += "1 BIRT";
    text += end;
  }
  text += "2 DATE " + a.date;
  text += end;
  text += "2 NOTE " + a.note;
  text += end;
  return Encoded(text, tree.form);
}

}  // namespace

bool WriteAnnotated(std::istream& in, const std::function<void(std::string_view)>& write,
                    const Tree& tree, std::span<const Annotation> annotations) {
  std::string out;  // what goes to `write` next
  const auto put = [&](std::string_view bytes) {
    out += bytes;
    if (out.size() >= (std::size_t{1} << 16)) {
      write(out);
      out.clear();
    }
  };
  const std::size_t unit = tree.form == ByteForm::kBytes ? 1 : 2;
  const bool big_endian = tree.form == ByteForm::kUtf16Be;
  std::size_t next = 0;     // the next annotation
  std::uint64_t line = 1;   // the line being copied
  bool pending_cr = false;  // a CR was the last unit: is an LF next?
  std::string buffer(std::size_t{1} << 16, '\0');
  std::string carry;  // a cut code unit from the block before

  // Called when line `line` has ended (its line end copied).
  const auto line_ended = [&](bool unended) {
    while (next < annotations.size() && annotations[next].after.number == line) {
      put(Lines(annotations[next], tree, unended));
      ++next;
    }
    ++line;
  };
  for (;;) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0)
      break;
    std::string block = carry + buffer.substr(0, got);
    const std::size_t whole = block.size() - block.size() % unit;
    carry = block.substr(whole);
    std::size_t copied = 0;
    for (std::size_t i = 0; i < whole; i += unit) {
      unsigned value;
      if (unit == 1) {
        value = static_cast<unsigned char>(block[i]);
      } else {
        const auto a = static_cast<unsigned char>(block[i]);
        const auto b = static_cast<unsigned char>(block[i + 1]);
        value = big_endian ? (a << 8 | b) : (b << 8 | a);
      }
      if (pending_cr) {
        pending_cr = false;
        if (value == '\n') {
          put(std::string_view(block).substr(copied, i + unit - copied));
          copied = i + unit;
          line_ended(false);
          continue;
        }
        // The CR alone ended the line.
        put(std::string_view(block).substr(copied, i - copied));
        copied = i;
        line_ended(false);
      }
      if (value == '\r') {
        pending_cr = true;
      } else if (value == '\n') {
        put(std::string_view(block).substr(copied, i + unit - copied));
        copied = i + unit;
        line_ended(false);
      }
    }
    put(std::string_view(block).substr(copied, whole - copied));
  }
  if (in.bad())
    return false;
  put(carry);
  if (pending_cr) {
    line_ended(false);
  } else {
    // The last line, ended by the end of the file.
    line_ended(true);
  }
  // Anything still left belongs after the end.
  while (next < annotations.size()) {
    put(Lines(annotations[next], tree, false));
    ++next;
  }
  write(out);
  return true;
}

}  // namespace orvane::gedcom

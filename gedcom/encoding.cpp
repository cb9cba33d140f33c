// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/encoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "gedcom/encoding_tables.h"

namespace orvane::gedcom {
namespace {

std::string Normalized(std::string_view name) {
  // Upper case without blanks, hyphens and underscores: "IBM PC", "ibm-pc"
  // and "IBMPC" are one name.
  std::string out;
  for (const char c : name) {
    if (c == ' ' || c == '-' || c == '_' || c == '\t')
      continue;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

char32_t Compose(char32_t base, char32_t mark) {
  const auto& table = tables::kCompositions;
  const auto it = std::lower_bound(table.begin(), table.end(), tables::Composition{base, mark, 0},
                                   [](const tables::Composition& a, const tables::Composition& b) {
                                     return a.base != b.base ? a.base < b.base : a.mark < b.mark;
                                   });
  if (it != table.end() && it->base == base && it->mark == mark)
    return it->composed;
  return 0;
}

// The code point of a well-formed UTF-8 sequence at `s[i]`, and its length;
// length 0 when the bytes there are not one.
std::pair<char32_t, std::size_t> Utf8At(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  std::size_t n = 0;
  char32_t c = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    c = b & 0x07;
  } else {
    return {0, 0};
  }
  if (i + n > s.size())
    return {0, 0};
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      return {0, 0};
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return {0, 0};
  return {c, n};
}

int CombiningClass(char32_t mark) {
  const auto& table = tables::kMarkClasses;
  const auto it =
      std::lower_bound(table.begin(), table.end(), mark,
                       [](const tables::MarkClass& a, char32_t m) { return a.mark < m; });
  return it != table.end() && it->mark == mark ? it->combining_class : 0;
}

// A letter and the marks that ANSEL wrote before it, in NFC: the marks in
// canonical order (by combining class, those of one class as written), each
// joined with the letter where Unicode composes them and no mark left
// standing between of the same class blocks it.
void AppendComposed(char32_t base, std::vector<char32_t>& marks, std::string& out) {
  std::stable_sort(marks.begin(), marks.end(),
                   [](char32_t a, char32_t b) { return CombiningClass(a) < CombiningClass(b); });
  char32_t starter = base;
  std::size_t left = 0;  // marks kept apart, moved to the front of `marks`
  int left_class = -1;   // the class of the last of them
  for (const char32_t mark : marks) {
    const int mark_class = CombiningClass(mark);
    const char32_t composed = left_class >= mark_class ? 0 : Compose(starter, mark);
    if (composed != 0) {
      starter = composed;
    } else {
      marks[left++] = mark;
      left_class = mark_class;
    }
  }
  AppendUtf8(out, starter);
  for (std::size_t k = 0; k < left; ++k)
    AppendUtf8(out, marks[k]);
  marks.clear();
}

void AnselToUtf8(std::string_view bytes, std::string& out) {
  std::vector<char32_t> marks;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    const char32_t c = b < 0x80 ? char32_t{b} : tables::kAnsel[b - 0x80];
    if (b >= 0xE0 && c != 0xFFFD) {
      marks.push_back(c);  // belongs to the character that follows
      continue;
    }
    AppendComposed(c, marks, out);
  }
  // Marks at the very end have no letter: they stand alone.
  for (const char32_t m : marks)
    AppendUtf8(out, m);
}

}  // namespace

Detected DetectByteForm(std::string_view b) {
  const auto at = [&](std::size_t i) {
    return i < b.size() ? static_cast<unsigned char>(b[i]) : 256;
  };
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
    return {ByteForm::kBytes, 3, true};
  if (at(0) == 0xFF && at(1) == 0xFE)
    return {ByteForm::kUtf16Le, 2, false};
  if (at(0) == 0xFE && at(1) == 0xFF)
    return {ByteForm::kUtf16Be, 2, false};
  // Without a mark: the level digit of the first line with a zero byte beside it.
  if (at(0) != 0 && at(0) < 0x80 && at(1) == 0)
    return {ByteForm::kUtf16Le, 0, false};
  if (at(0) == 0 && at(1) != 0 && at(1) < 0x80)
    return {ByteForm::kUtf16Be, 0, false};
  return {};
}

CharsetName CharsetFromName(std::string_view name) {
  const std::string n = Normalized(name);
  if (n == "UTF8" || n == "UNICODE" || n == "ASCII" || n == "USASCII")
    return {Charset::kUtf8, true};
  if (n == "ANSI" || n == "CP1252" || n == "WINDOWS1252" || n == "LATIN1" || n == "ISO88591" ||
      n == "WINDOWS")
    return {Charset::kCp1252, true};
  if (n == "IBMPC" || n == "CP437" || n == "IBM437" || n == "DOS" || n == "MSDOS")
    return {Charset::kCp437, true};
  if (n == "MACINTOSH" || n == "MACROMAN" || n == "MAC")
    return {Charset::kMacRoman, true};
  if (n == "ANSEL")
    return {Charset::kAnsel, true};
  return {Charset::kUtf8, false};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void ToUtf8(std::string_view bytes, Charset charset, std::string& out) {
  if (std::all_of(bytes.begin(), bytes.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.assign(bytes);
    return;
  }
  out.clear();
  out.reserve(bytes.size() + bytes.size() / 4);
  if (charset == Charset::kAnsel) {
    AnselToUtf8(bytes, out);
    return;
  }
  const std::array<char32_t, 128>* table = charset == Charset::kCp437      ? &tables::kCp437
                                           : charset == Charset::kMacRoman ? &tables::kMacRoman
                                                                           : &tables::kCp1252;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (charset == Charset::kUtf8) {
      const auto [c, n] = Utf8At(bytes, i);
      if (n != 0) {
        out.append(bytes.substr(i, n));
        i += n;
        continue;
      }
    }
    AppendUtf8(out, (*table)[b - 0x80]);
    ++i;
  }
}

std::string ToUtf8(std::string_view bytes, Charset charset) {
  std::string out;
  ToUtf8(bytes, charset, out);
  return out;
}

void Utf16Decoder::Decode(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  const auto unit = [&](unsigned char a, unsigned char b) -> char32_t {
    return big_endian_ ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a);
  };
  const auto take = [&](char32_t u) {
    if (high_ != 0) {
      if (u >= 0xDC00 && u <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00));
        high_ = 0;
        return;
      }
      AppendUtf8(out, 0xFFFD);
      high_ = 0;
    }
    if (u >= 0xD800 && u <= 0xDBFF)
      high_ = u;
    else
      AppendUtf8(out, u);  // a lone low surrogate becomes U+FFFD there
  };
  if (pending_bytes_ == 1 && !bytes.empty()) {
    take(unit(pending_[0], static_cast<unsigned char>(bytes[0])));
    pending_bytes_ = 0;
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2)
    take(unit(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])));
  if (i < bytes.size()) {
    pending_[0] = static_cast<unsigned char>(bytes[i]);
    pending_bytes_ = 1;
  }
}

void Utf16Decoder::Finish(std::string& out) {
  if (high_ != 0 || pending_bytes_ != 0)
    AppendUtf8(out, 0xFFFD);
  high_ = 0;
  pending_bytes_ = 0;
}

}  // namespace orvane::gedcom

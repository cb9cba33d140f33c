// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The character sets of GEDCOM files, and their text as UTF-8.
//
// A file's bytes come in one of two forms. UTF-16 (either byte order, known
// by its byte-order mark or by the "0" of its first line) is turned into
// UTF-8 before the lines are read. Every other form keeps ASCII's bytes for
// the line structure, the tags and the date and age values, so the lines are
// read from the bytes as they stand; the header's CHAR line names the
// character set of the values (UTF-8, ASCII, ANSI, IBMPC, ANSEL, ...), and
// only the values that the report shows are decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::gedcom {

// How the bytes of the file stand.
enum class ByteForm { kBytes, kUtf16Le, kUtf16Be };

// What the first bytes of a file say: the byte form, and how many bytes of
// mark to leave out of the text (3 for UTF-8's, 2 for UTF-16's, else 0).
struct Detected {
  ByteForm form = ByteForm::kBytes;
  std::size_t mark = 0;
  bool utf8_mark = false;
};
Detected DetectByteForm(std::string_view first_bytes);

// The character set of the values of an 8-bit or UTF-8 file.
enum class Charset { kUtf8, kCp1252, kCp437, kMacRoman, kAnsel };

// The character set that a CHAR value names; false in `known` for a name
// that is not one of them (UTF-8 is then assumed).
struct CharsetName {
  Charset charset = Charset::kUtf8;
  bool known = true;
};
CharsetName CharsetFromName(std::string_view name);

// A value's bytes as UTF-8. UTF-8 that is not well formed is read byte by
// byte as ANSI, which is what such files nearly always hold. ANSEL's
// combining marks, which stand before their letter, come after it, joined
// with it as NFC has it (gedcom/encoding_tables.h): the marks of a letter in
// canonical order, each composed with it where Unicode composes them.
std::string ToUtf8(std::string_view bytes, Charset charset);
// The same into `out`, in the room it has.
void ToUtf8(std::string_view bytes, Charset charset, std::string& out);

// Appends the code point as UTF-8 (U+FFFD for one that is not a character).
void AppendUtf8(std::string& out, char32_t c);

// Turns UTF-16 into UTF-8 a block at a time; a code unit or a surrogate pair
// cut by the end of a block waits for the next one. Unpaired surrogates
// become U+FFFD.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool big_endian) : big_endian_(big_endian) {}
  void Decode(std::string_view bytes, std::string& out);
  // Whatever is left at the end of the input: U+FFFD for a cut code unit.
  void Finish(std::string& out);

 private:
  bool big_endian_;
  int pending_bytes_ = 0;
  unsigned char pending_[1] = {};
  char32_t high_ = 0;  // a high surrogate waiting for its low one
};

}  // namespace orvane::gedcom

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::gedcom {
namespace {

TEST(ToUtf8, TurnsEachCharacterSetIntoUtf8) {
  struct Case {
    std::string bytes;
    Charset charset;
    std::string utf8;
  } const cases[] = {
      {"Bront\xc3\xab", Charset::kUtf8, "Brontë"},
      // Not well-formed UTF-8: read as ANSI, byte by byte.
      {"Bront\xeb", Charset::kUtf8, "Brontë"},
      {"\xc3", Charset::kUtf8, "Ã"},
      {"Bront\xeb \x80 \x9c", Charset::kCp1252, "Brontë € œ"},
      {"Bront\x89 \x81", Charset::kCp437, "Brontë ü"},
      {"Bront\x91", Charset::kMacRoman, "Brontë"},
      // ANSEL: the mark before its letter, composed where Unicode can.
      {"Bront\xe8"
       "e",
       Charset::kAnsel, "Brontë"},
      {"\xe2"
       "E"
       "\xe1"
       "a"
       "\xf0"
       "c"
       "\xe9"
       "s",
       Charset::kAnsel, "Éàçš"},
      {"\xa2"
       "rsted \xb1"
       "odz \xa5",
       Charset::kAnsel, "Ørsted łodz Æ"},
      // Two marks on one letter: a with dot below and circumflex is U+1EAD.
      {"\xe3\xf2"
       "a",
       Charset::kAnsel, "\xe1\xba\xad"},
      // A mark with no precomposed form follows its letter.
      {"\xe5"
       "q",
       Charset::kAnsel, "q\xcc\x84"},
      // A mark at the very end stands alone.
      {"a\xe2", Charset::kAnsel, "a\xcc\x81"},
      {"\x80", Charset::kAnsel, "\xef\xbf\xbd"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToUtf8(c.bytes, c.charset), c.utf8) << c.bytes;
}

TEST(CharsetFromName, KnowsTheNamesFilesUse) {
  EXPECT_EQ(CharsetFromName("ANSEL").charset, Charset::kAnsel);
  EXPECT_EQ(CharsetFromName("ANSI").charset, Charset::kCp1252);
  EXPECT_EQ(CharsetFromName("IBM PC").charset, Charset::kCp437);
  EXPECT_EQ(CharsetFromName("IBMPC").charset, Charset::kCp437);
  EXPECT_EQ(CharsetFromName("utf-8").charset, Charset::kUtf8);
  EXPECT_EQ(CharsetFromName("ASCII").charset, Charset::kUtf8);
  EXPECT_EQ(CharsetFromName("UNICODE").charset, Charset::kUtf8);
  EXPECT_TRUE(CharsetFromName("MACINTOSH").known);
  EXPECT_FALSE(CharsetFromName("EBCDIC").known);
}

TEST(DetectByteForm, KnowsMarksAndUtf16WithoutOne) {
  EXPECT_EQ(DetectByteForm("\xef\xbb\xbf"
                           "0 HEAD")
                .mark,
            3u);
  EXPECT_TRUE(DetectByteForm("\xef\xbb\xbf"
                             "0 HEAD")
                  .utf8_mark);
  EXPECT_EQ(DetectByteForm(std::string("\xff\xfe"
                                       "0\0",
                                       4))
                .form,
            ByteForm::kUtf16Le);
  EXPECT_EQ(DetectByteForm(std::string("\xfe\xff\0"
                                       "0",
                                       4))
                .form,
            ByteForm::kUtf16Be);
  EXPECT_EQ(DetectByteForm(std::string("0\0 \0", 4)).form, ByteForm::kUtf16Le);
  EXPECT_EQ(DetectByteForm(std::string("\0"
                                       "0\0 ",
                                       4))
                .form,
            ByteForm::kUtf16Be);
  EXPECT_EQ(DetectByteForm("0 HEAD").form, ByteForm::kBytes);
  EXPECT_EQ(DetectByteForm("").form, ByteForm::kBytes);
}

TEST(Utf16Decoder, GivesTheSameTextAtEveryCutOfTheInput) {
  // "Ë" (2 bytes of UTF-8), "€" (3) and U+1F600 (a surrogate pair, 4).
  const std::u16string text = u"0 NAME \u00cb\u20ac\U0001F600/x/\r\n";
  for (const bool big : {false, true}) {
    std::string bytes;
    for (const char16_t u : text) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      bytes += big ? hi : lo;
      bytes += big ? lo : hi;
    }
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      Utf16Decoder d(big);
      std::string out;
      d.Decode(std::string_view(bytes).substr(0, cut), out);
      d.Decode(std::string_view(bytes).substr(cut), out);
      d.Finish(out);
      EXPECT_EQ(out, "0 NAME Ë€\xf0\x9f\x98\x80/x/\r\n") << "cut " << cut << " big " << big;
    }
  }
  // A lone surrogate and a cut code unit at the end.
  Utf16Decoder d(false);
  std::string out;
  d.Decode(std::string("\x00\xd8"
                       "A\x00"
                       "B",
                       5),
           out);
  d.Finish(out);
  EXPECT_EQ(out,
            "\xef\xbf\xbd"
            "A\xef\xbf\xbd");
}

}  // namespace
}  // namespace orvane::gedcom

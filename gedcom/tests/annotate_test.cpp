// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/annotate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orvane::gedcom {
namespace {

// The file with `end` as every line end, in UTF-16 when asked.
std::string Encode(const std::string& lf_text, const std::string& end, ByteForm form) {
  std::string text;
  // Line ends are put in while the text still has one byte to a character, so that the UTF-16 step
  // below widens a CR and an LF like any other character.
  for (const char c : lf_text) {
    if (c == '\n')
      text += end;
    else
      text += c;
  }
  if (form == ByteForm::kBytes)
    return text;
  std::string out = form == ByteForm::kUtf16Le ? "\xff\xfe" : "\xfe\xff";
  for (const char c : text) {
    // Only ASCII and Latin-1 in these fixtures.
    const char hi = 0, lo = c;
    // A Latin-1 byte is its own Unicode code point, so E9 becomes E9 00 in little-endian order and
    // 00 E9 in big-endian.
    out += form == ByteForm::kUtf16Le ? lo : hi;
    out += form == ByteForm::kUtf16Le ? hi : lo;
  }
  return out;
}

std::string Annotated(const std::string& bytes) {
  std::istringstream in(bytes);
  ReadResult read = ReadTree(in, [](const Warning&) {});
  EXPECT_TRUE(read.tree);
  if (!read.tree)
    return {};
  const std::vector<Annotation> a = ReckonTree(*read.tree, [](const ReportRow&) {});
  // ReadTree has read to the end of the stream. The flags must go first, as seekg does nothing on
  // a failed stream and WriteAnnotated needs the same bytes again from the start.
  in.clear();
  in.seekg(0);
  std::string out;
  EXPECT_TRUE(WriteAnnotated(
      in, [&](std::string_view bytes) { out += bytes; }, *read.tree, a));
  return out;
}

// I1 has a birth without a date, I2 has no birth, and I3 has a dated birth that must stay as it
// is.
const std::string kTree =
    "0 HEAD\n1 CHAR ANSI\n"
    "0 @I1@ INDI\n1 NAME Ren\xe9 /Caf\xe9/\n1 BIRT\n2 PLAC Paris\n1 BURI\n2 DATE 6 JUN 1841\n"
    "2 AGE 40y 0m 0d\n"
    "0 @I2@ INDI\n1 NAME Ann\n1 CENS\n2 DATE 6 JUN 1841\n2 AGE 40y\n1 NOTE a\n2 CONT b\n"
    "0 @I3@ INDI\n1 BIRT\n2 DATE 1800\n1 CENS\n2 DATE 1841\n2 AGE 40y\n"
    "0 TRLR\n";

// I1's estimate goes straight below the BIRT line, before PLAC. I2's new BIRT goes at the end of
// the record, after the CONT line that still belongs to the NOTE.
const std::string kWant =
    "0 HEAD\n1 CHAR ANSI\n"
    "0 @I1@ INDI\n1 NAME Ren\xe9 /Caf\xe9/\n1 BIRT\n"
    "2 DATE CAL 6 JUN 1801\n2 NOTE Estimated by Orvane from the age at BURI\n"
    "2 PLAC Paris\n1 BURI\n2 DATE 6 JUN 1841\n2 AGE 40y 0m 0d\n"
    "0 @I2@ INDI\n1 NAME Ann\n1 CENS\n2 DATE 6 JUN 1841\n2 AGE 40y\n1 NOTE a\n2 CONT b\n"
    "1 BIRT\n2 DATE BET 7 JUN 1800 AND 6 JUN 1801\n2 NOTE Estimated by Orvane from the age at "
    "CENS\n"
    "0 @I3@ INDI\n1 BIRT\n2 DATE 1800\n1 CENS\n2 DATE 1841\n2 AGE 40y\n"
    "0 TRLR\n";

TEST(WriteAnnotated, AddsEstimatesAndLeavesEveryOtherByteAsItWas) {
  for (const ByteForm form : {ByteForm::kBytes, ByteForm::kUtf16Le, ByteForm::kUtf16Be}) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
      const std::string got = Annotated(Encode(kTree, end, form));
      EXPECT_EQ(got, Encode(kWant, end, form))
          << "form " << static_cast<int>(form) << " end " << end.size();
    }
  }
}

TEST(WriteAnnotated, KeepsMixedLineEndsAndAMissingLastOne) {
  const std::string in =
      "\xef\xbb\xbf"
      "0 HEAD\r\n1 CHAR UTF-8\n0 @I1@ INDI\r1 CENS\r\n2 DATE 6 JUN 1841\n2 AGE 40y 0m 0d";
  // The unended last line needs a line end first, or the new BIRT would run on from the age. The
  // added lines take CRLF, as the first line has, though the DATE line before them ends in LF.
  const std::string want =
      "\xef\xbb\xbf"
      "0 HEAD\r\n1 CHAR UTF-8\n0 @I1@ INDI\r1 CENS\r\n2 DATE 6 JUN 1841\n"
      "2 AGE 40y 0m 0d\r\n1 BIRT\r\n2 DATE CAL 6 JUN 1801\r\n"
      "2 NOTE Estimated by Orvane from the age at CENS\r\n";
  EXPECT_EQ(Annotated(in), want);
}

TEST(WriteAnnotated, ABirthWithAnEmptyDateGetsANewBirth) {
  const std::string in =
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 BIRT\n2 DATE\n3 PHRASE before the war\n"
      "1 BURI\n2 DATE 6 JUN 1841\n2 AGE 40y 0m 0d\n0 TRLR\n";
  // The DATE line is there, though empty, and has a PHRASE of its own, so the estimate goes into a
  // second BIRT and the first stays untouched.
  const std::string want =
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 BIRT\n2 DATE\n3 PHRASE before the war\n"
      "1 BURI\n2 DATE 6 JUN 1841\n2 AGE 40y 0m 0d\n"
      "1 BIRT\n2 DATE CAL 6 JUN 1801\n2 NOTE Estimated by Orvane from the age at BURI\n"
      "0 TRLR\n";
  EXPECT_EQ(Annotated(in), want);
}

TEST(WriteAnnotated, CopiesATreeWithNothingToAddByteForByte) {
  // The literal is split after \xe2 because a hex escape would take the E that follows as one more
  // digit.
  std::string in =
      "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME \xe2"
      "Eve\n\n\n1 BIRT\r\n";
  in += std::string(3 << 20, 'x');  // a long line across several blocks
  in += "\r\n0 TRLR";
  EXPECT_EQ(Annotated(in), in);
}

}  // namespace
}  // namespace orvane::gedcom

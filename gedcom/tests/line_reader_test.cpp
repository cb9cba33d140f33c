// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/line_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace orvane::gedcom {
namespace {

struct Seen {
  std::uint64_t number;
  bool well_formed;
  int level;
  std::string xref, tag, value;
  LineEnd end;
  friend bool operator==(const Seen&, const Seen&) = default;
  friend void PrintTo(const Seen& s, std::ostream* os) {
    *os << s.number << (s.well_formed ? " " : " (bad) ") << s.level << " @" << s.xref << "@ "
        << s.tag << " [" << s.value << "] end " << static_cast<int>(s.end);
  }
};

std::vector<Seen> ReadAll(const std::string& bytes, LineReader::Limits limits = {}) {
  std::istringstream in(bytes);
  LineReader reader(in, limits);
  std::vector<Seen> out;
  Line line;
  while (reader.Next(line))
    out.push_back(Seen{line.number, line.well_formed, line.level, std::string(line.xref),
                       std::string(line.tag), std::string(line.value), line.end});
  return out;
}

TEST(LineReader, SplitsLinesAtAnyLineEndAtEveryBlockSize) {
  const std::string text =
      "0 HEAD\r\n"
      "1 CHAR UTF-8\r"
      "\r\n"   // an empty line of its own after the lone CR
      "   \n"  // blanks only: passed over, but counted
      "  1 NOTE  two  blanks \n"
      "0 @I1@ INDI\r"
      "1 NAME Ann /Bell/";
  const std::vector<Seen> want = {
      {1, true, 0, "", "HEAD", "", LineEnd::kCrLf},
      {2, true, 1, "", "CHAR", "UTF-8", LineEnd::kCr},
      {5, true, 1, "", "NOTE", " two  blanks ", LineEnd::kLf},
      {6, true, 0, "I1", "INDI", "", LineEnd::kCr},
      {7, true, 1, "", "NAME", "Ann /Bell/", LineEnd::kNone},
  };
  for (std::size_t block = 1; block <= 9; ++block)
    EXPECT_EQ(ReadAll(text, {block, 1 << 20}), want) << "block " << block;
}

// The line end is found wherever it stands among the bytes looked at
// together, with bytes close to CR and LF (VT, FF, SO, and the same with
// the high bit set) taken for none.
TEST(LineReader, FindsEachLineEndAtEveryPlaceBesideBytesLikeIt) {
  const std::string near = "\x0b\x0c\x0e\x8a\x8d";
  const struct {
    std::string end;
    LineEnd kind;
  } kEnds[] = {{"\n", LineEnd::kLf}, {"\r", LineEnd::kCr}, {"\r\n", LineEnd::kCrLf}};
  for (const auto& e : kEnds) {
    for (std::size_t length = 0; length <= 24; ++length) {
      std::string value;
      for (std::size_t i = 0; i < length; ++i)
        value += near[i % near.size()];
      const std::string text = "1 NOTE " + value + e.end + "2 CONT x" + e.end;
      const std::vector<Seen> want = {{1, true, 1, "", "NOTE", value, e.kind},
                                      {2, true, 2, "", "CONT", "x", e.kind}};
      EXPECT_EQ(ReadAll(text), want) << "length " << length << " end " << static_cast<int>(e.kind);
    }
  }
}

TEST(LineReader, ReadsUtf16InEitherOrderWithTheSameNumbers) {
  const std::u16string text = u"0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\n1 NAME \u00c9mile\n";
  for (const bool big : {false, true}) {
    std::string bytes = big ? "\xfe\xff" : "\xff\xfe";
    for (const char16_t u : text) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      bytes += big ? hi : lo;
      bytes += big ? lo : hi;
    }
    for (std::size_t block : {1u, 3u, 1024u}) {
      const std::vector<Seen> lines = ReadAll(bytes, {block, 1 << 20});
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[0].tag, "HEAD");
      EXPECT_EQ(lines[2].xref, "I1");
      EXPECT_EQ(lines[3].value, "Émile");
      EXPECT_EQ(lines[3].number, 4u);
      EXPECT_EQ(lines[2].end, LineEnd::kLf);
    }
  }
}

TEST(LineReader, MarksLinesNotOfTheGedcomForm) {
  const std::vector<Seen> lines = ReadAll("0 HEAD\nno level here\n1\n1 @X\nX 1 TAG\n12345 TAG\n");
  ASSERT_EQ(lines.size(), 6u);
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_FALSE(lines[i].well_formed) << i;
}

// Passing over the rest of a cut line, at every block size, never takes
// the line end with it, a lone CR at the end of a block included.
TEST(LineReader, CutsALineLongerThanItsLimitAndGoesOn) {
  for (const std::string end : {"\n", "\r", "\r\n"}) {
    for (std::size_t length = 60; length <= 100; ++length) {
      const std::string text = "0 HEAD" + end + "1 NOTE " + std::string(length, 'x') + end +
                               "1 CHAR UTF-8" + end + "1 NOTE " + std::string(40, 'y') + end +
                               "0 TRLR" + end;
      for (std::size_t block = 1; block <= 40; ++block) {
        const std::vector<Seen> lines = ReadAll(text, {block, 32});
        const std::string what = "length " + std::to_string(length) + " block " +
                                 std::to_string(block) + " end " +
                                 std::to_string(static_cast<int>(end.size() + end[0]));
        ASSERT_EQ(lines.size(), 5u) << what;
        EXPECT_EQ(lines[1].tag, "NOTE") << what;
        EXPECT_EQ(lines[1].number, 2u) << what;
        EXPECT_EQ(lines[2].tag, "CHAR") << what;
        EXPECT_EQ(lines[2].number, 3u) << what;
        EXPECT_EQ(lines[3].number, 4u) << what;
        EXPECT_EQ(lines[4].tag, "TRLR") << what;
        EXPECT_EQ(lines[4].number, 5u) << what;
      }
    }
  }
  std::istringstream in("0 HEAD\n1 NOTE " + std::string(100, 'x') + "\n");
  LineReader reader(in, {8, 32});
  Line line;
  ASSERT_TRUE(reader.Next(line));
  ASSERT_TRUE(reader.Next(line));
  EXPECT_TRUE(line.cut);
  EXPECT_EQ(line.value.size(), 32u - 7u);
  EXPECT_FALSE(reader.Next(line));
}

// A line is cut exactly when it is longer than the limit, wherever the
// blocks end (a line of just the limit before a lone CR included), so that
// a file read in pieces reads as the whole does.
TEST(LineReader, CutsOnlyLinesLongerThanTheLimitAtEveryBlockSize) {
  constexpr std::size_t kLimit = 32;
  struct Case {
    std::size_t length;  // of the NOTE line, without its line end
    bool cut;
  } const cases[] = {{kLimit - 1, false}, {kLimit, false}, {kLimit + 1, true}, {kLimit + 40, true}};
  for (const std::string end : {"\n", "\r", "\r\n"}) {
    for (const Case& c : cases) {
      const std::string note = "1 NOTE " + std::string(c.length - 7, 'x');
      const std::string text = "0 HEAD" + end + note + end + "0 TRLR" + end;
      for (std::size_t block = 1; block <= 80; ++block) {
        std::istringstream in(text);
        LineReader reader(in, {block, kLimit});
        Line line;
        const std::string what = "length " + std::to_string(c.length) + " block " +
                                 std::to_string(block) + " end " + std::to_string(end.size());
        ASSERT_TRUE(reader.Next(line)) << what;
        ASSERT_TRUE(reader.Next(line)) << what;
        EXPECT_EQ(line.cut, c.cut) << what;
        EXPECT_EQ(line.text, note.substr(0, kLimit)) << what;
        EXPECT_EQ(line.end, c.cut         ? LineEnd::kNone
                            : end == "\n" ? LineEnd::kLf
                            : end == "\r" ? LineEnd::kCr
                                          : LineEnd::kCrLf)
            << what;
        ASSERT_TRUE(reader.Next(line)) << what;
        EXPECT_EQ(line.tag, "TRLR") << what;
        EXPECT_EQ(line.number, 3u) << what;
      }
    }
  }
}

}  // namespace
}  // namespace orvane::gedcom

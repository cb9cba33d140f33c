// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A tree read in pieces on several threads is the tree read in one go: the
// report, the annotated copy and the warnings byte for byte, and the tree's
// records with their lines, over real trees and over trees whose awkward
// lines are moved across every place where a cut can fall.
#include "gedcom/report.h"
#include "gedcom/tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvane::gedcom {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Everything a reading gives, as text to compare.
struct Reading {
  std::string csv, copy, warnings, tree;
};

// The tree's records with every field that the report and the copy use.
std::string Dump(const Tree& t) {
  std::ostringstream out;
  out << "charset " << static_cast<int>(t.charset) << " v7 " << t.version7 << " form "
      << static_cast<int>(t.form) << " end " << static_cast<int>(t.first_line_end) << " events "
      << t.event_lines << "\n";
  for (const Person& p : t.people) {
    out << "INDI " << p.id << " '" << p.name << "' " << p.first_line << "-" << p.last_line.number
        << "/" << static_cast<int>(p.last_line.end) << "\n";
    for (const Event& e : t.EventsOf(p))
      out << "  " << e.tag() << " " << e.place().number << "/" << static_cast<int>(e.place().end)
          << " '" << e.date() << "' '" << e.age() << "' " << e.has_date_line() << "\n";
  }
  const auto index = [](const std::optional<std::size_t>& i) {
    return i ? std::to_string(*i) : std::string("-");
  };
  for (const Family& f : t.families) {
    out << "FAM " << f.id << " " << index(f.husband) << " " << index(f.wife) << " [";
    for (const std::size_t c : f.children)
      out << c << " ";
    out << "] [";
    for (const std::size_t c : f.not_by_birth)
      out << c << " ";
    out << "]\n";
    for (const FamilyEvent& e : f.events)
      out << "  " << e.tag << " '" << e.date << "' '" << e.husband_age << "' '" << e.wife_age
          << "'\n";
  }
  return out.str();
}

// `pieces` 0: the stream read on the calling thread; else the bytes read
// on up to that many threads, in pieces however small.
Reading Read(const std::string& bytes, unsigned pieces, LineReader::Limits limits = {},
             const std::vector<std::uint64_t>& cuts = {}) {
  ReportSettings settings;
  settings.limits = limits;
  settings.cuts = cuts;
  settings.threads = pieces == 0 ? 1 : pieces;
  settings.min_piece = 1;
  std::istringstream in(bytes);
  const Report report = pieces == 0 ? MakeReport(in, settings) : MakeReport(bytes, settings);
  Reading r;
  for (const Warning& w : report.warnings)
    r.warnings += std::to_string(w.line) + " " + std::to_string(static_cast<int>(w.kind)) + " " +
                  w.message + "\n";
  if (report.error != TreeError::kNone) {
    r.tree = "error " + std::string(TreeErrorText(report.error));
    return r;
  }
  r.csv = ReportCsv(report);
  r.copy = AnnotatedCopy(bytes, report);
  r.tree = Dump(report.tree);
  return r;
}

void ExpectSame(const Reading& many, const Reading& one, const std::string& what) {
  EXPECT_EQ(many.warnings, one.warnings) << what;
  EXPECT_EQ(many.tree, one.tree) << what;
  EXPECT_EQ(many.csv, one.csv) << what;
  EXPECT_EQ(many.copy, one.copy) << what;
}

std::vector<std::uint64_t> EveryCut(const std::string& bytes);

// The reading on 2, 3, 5 and 8 threads, and with every record a piece of its
// own, against the reading in one go; `single`: also with each possible cut
// alone.
void ExpectSameReadings(const std::string& bytes, const std::string& what,
                        LineReader::Limits limits = {}, bool single = false) {
  const Reading one = Read(bytes, 0, limits);
  for (const unsigned pieces : {2u, 3u, 5u, 8u})
    ExpectSame(Read(bytes, pieces, limits), one, what + ", " + std::to_string(pieces) + " pieces");
  const std::vector<std::uint64_t> cuts = EveryCut(bytes);
  ExpectSame(Read(bytes, 8, limits, cuts), one, what + ", every record a piece");
  if (single)
    for (const std::uint64_t cut : cuts)
      ExpectSame(Read(bytes, 2, limits, {cut}), one, what + ", cut at " + std::to_string(cut));
}

// The start of every line that plainly begins a record: the cuts of a
// piece for every byte.
std::vector<std::uint64_t> EveryCut(const std::string& bytes) {
  return CutPoints(bytes, std::max<std::size_t>(bytes.size(), 1));
}

TEST(ReadTreeInPieces, GivesWhatOneThreadGivesForTheRealTrees) {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {ORVANE_GEDCOM_FIXTURES, ORVANE_GEDCOM_SAMPLES}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
      if (entry.path().extension() == ".ged")
        files.push_back(entry.path());
  }
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& file : files) {
    const std::string bytes = Slurp(file);
    // Every record a piece, for the small ones.
    if (bytes.size() < 20000) {
      ExpectSameReadings(bytes, file.filename().string());
    } else {
      const Reading one = Read(bytes, 0);
      for (const unsigned pieces : {2u, 3u, 5u, 8u})
        ExpectSame(Read(bytes, pieces), one, file.filename().string());
    }
  }
}

// The awkward records, each of which a cut before, inside or after must
// leave as the one-thread reading has it.
constexpr std::string_view kAwkward[] = {
    // A person whose lines a cut in the middle would split.
    "0 @I1@ INDI\n1 NAME Ann /Bell/\n1 BIRT\n2 DATE 6 JUN 1801\n1 NOTE a long\n2 CONT note\n"
    "2 CONT of\n2 CONT several\n2 CONT lines\n1 DEAT\n2 DATE 1 JAN 1850\n1 OCCU Miller\n",
    // A malformed record line: its lines are passed over up to the next record.
    "O @I2@ INDI\n1 BIRT\n2 DATE 1 JAN 1900\n1 DEAT\n2 DATE 1980\n",
    // Headers read despite a blank, a mark, leading zeros.
    "0 @I3@INDI\n1 BURI\n2 DATE 12 MAR 1880\n2 AGE 80y\n",
    "\xEF\xBB\xBF"
    "0 @I4@ INDI\n1 NAME Bert /Bell/\n1 CENS\n2 DATE 1841\n2 AGE 40y\n",
    "00 @I5@ INDI\n1 CHR\n2 DATE ABT 1790\n",
    // A name continued by CONC lines, and a level that jumps.
    "0 @I6@ INDI\n1 NAME Cara\n2 CONC line /Bell\n2 CONC /\n1 BIRT\n3 DATE 1800\n"
    "2 DATE 2 FEB 1802\n",
    // The same person twice, a user tag, an unknown tag, a misplaced tag.
    "0 @I1@ INDI\n1 NAME Ann /Other/\n1 _UID 7\n1 FOO bar\n1 MARR\n2 DATE 1820\n",
    // A family linking people of other pieces, one not in the file, and an
    // adopted child.
    "0 @F1@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 CHIL @I6@\n1 CHIL @I99@\n1 MARR\n2 DATE 1821\n"
    "2 HUSB\n3 AGE 25y\n1 BIRT\n2 DATE 1700\n",
    "0 @I7@ INDI\n1 FAMC @F1@\n2 PEDI adopted\n1 BIRT\n2 DATE 1830\n",
    // A record that cannot be read, right before one that begins plainly.
    "0 @I9 INDI\n1 DEAT\n2 DATE 1900\n",
    // Lines of no form, blank lines, a record of no use.
    "not a line at all\n\n   \n0 @S1@ SOUR\n1 TITL Registers\n",
    // A person whose name is read in the character set of the file's first
    // CHAR line, which is that of a later header (as where two files are
    // joined), and whose last event, with no date, is dropped where the
    // record ends.
    "0 @I8@ INDI\n1 NAME J\xE9r\xF4me /Bell/\n1 BIRT\n2 DATE 1750\n1 RESI\n2 PLAC Leeds\n",
};

std::string Tree(std::size_t pad, std::size_t repeats, std::string_view ending) {
  std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n";
  // The pad moves every record, and so every cut, by a few bytes.
  text += "0 @N1@ NOTE " + std::string(pad, 'x') + "\n";
  for (std::size_t r = 0; r < repeats; ++r) {
    for (const std::string_view record : kAwkward)
      text += record;
    text += r % 2 == 0 ? "0 HEAD\n1 CHAR ANSI\n" : "0 HEAD\n1 CHAR MACINTOSH\n";
  }
  text += ending;
  return text;
}

std::string WithLineEnds(const std::string& text, std::string_view end) {
  std::string out;
  for (const char c : text) {
    if (c == '\n')
      out += end;
    else
      out += c;
  }
  return out;
}

TEST(ReadTreeInPieces, GivesWhatOneThreadGivesWhereverTheCutsFall) {
  struct Case {
    const char* what;
    const char* ending;  // the file's end
    const char* line_end;
  } const cases[] = {
      {"a trailer", "0 TRLR\n", "\n"},
      {"no trailer", "", "\n"},
      {"a last line cut short", "1 DEAT\n2 DATE 1 JAN 18", "\n"},
      {"a malformed record at the end", "O @I9@ INDI\n1 BIRT\n2 DATE 1800\n", "\n"},
      {"a record of an unknown tag after the trailer", "0 TRLR\n0 @U1@ ZZZZ\n1 NOTE x\n", "\n"},
      {"a malformed record before a record line cut short", "O @I9@ INDI\n1 BIRT\n0 @I10@ INDI 1",
       "\n"},
      {"CRLF line ends", "0 TRLR\n", "\r\n"},
      {"CR line ends", "0 TRLR\n", "\r"},
  };
  for (const Case& c : cases) {
    for (std::size_t pad = 0; pad < 48; pad += 3) {
      const std::string text = WithLineEnds(Tree(pad, 3, c.ending), c.line_end);
      ExpectSameReadings(text, std::string(c.what) + ", pad " + std::to_string(pad), {}, pad == 0);
    }
  }
}

// Small blocks and a short line limit: a line cut at the limit, and blocks
// that end inside lines, at every piece.
TEST(ReadTreeInPieces, GivesWhatOneThreadGivesWithSmallBlocksAndLongLines) {
  for (std::size_t pad = 0; pad < 120; pad += 11) {
    const std::string text = Tree(pad, 2, "0 TRLR\n");
    ExpectSameReadings(text, "pad " + std::to_string(pad), {7, 64});
  }
}

// A value continued past 1 MiB in a piece of its own, with the pieces
// around it.
TEST(ReadTreeInPieces, CutsAContinuedValueAsOneThreadDoes) {
  std::string text = Tree(0, 1, "");
  text += "0 @I20@ INDI\n1 NAME Long\n";
  for (int i = 0; i < 1100; ++i)
    text += "2 CONC " + std::string(1000, 'a') + "\n";
  text += "1 BIRT\n2 DATE 1800\n";
  text += Tree(5, 1, "0 TRLR\n").substr(std::strlen("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n"));
  const Reading one = Read(text, 0);
  ASSERT_NE(one.warnings.find("a value continued past 1 MiB"), std::string::npos);
  const Reading many = Read(text, 8);
  EXPECT_EQ(many.warnings, one.warnings);
  EXPECT_EQ(many.tree, one.tree);
  EXPECT_EQ(many.csv, one.csv);
}

TEST(ReadTreeInPieces, RefusesWhatIsNotGedcomAsOneThreadDoes) {
  for (const std::string& text :
       {std::string("0 @I1@ INDI\n0 @I2@ INDI\n0 TRLR\n"),
        std::string("hello\n0 HEAD\n0 @I2@ INDI\n0 TRLR\n"), std::string()}) {
    const Reading one = Read(text, 0);
    const Reading many = Read(text, 4);
    EXPECT_EQ(many.tree, "error " + std::string(TreeErrorText(TreeError::kNotGedcom))) << text;
    EXPECT_EQ(many.tree, one.tree) << text;
    EXPECT_EQ(many.warnings, one.warnings) << text;
  }
}

// The cuts fall only before lines that plainly begin a record, never inside
// a record, after a malformed line or before a repaired one.
TEST(CutPoints, CutsOnlyBeforeLinesThatPlainlyBeginARecord) {
  struct Case {
    std::string text;
    std::size_t pieces;
    std::vector<std::uint64_t> cuts;
  } const cases[] = {
      // Two even halves: the cut is the first plain record line at or after
      // the middle (byte 25 of 51).
      {"0 HEAD\n1 NOTE abcdefghij\n0 @I1@ INDI\n1 BIRT\n0 TRLR\n", 2, {25}},
      // A record line exactly at the middle is a cut.
      {"0 HEAD\n1 NOTE abc\n0 X\n1 A\n", 2, {18}},
      // Repaired and malformed record lines are no cuts: the next plain one is.
      {"0 HEAD\n1 NOTE a\n0 @I1@INDI\n\xEF\xBB\xBF"
       "0 @I2@ INDI\nO @I3@ INDI\n00 @I4@ INDI\n 0 @I5@ INDI\n0 @I6@ INDI\n",
       2,
       {80}},
      // No plain record line in the second half: no cut.
      {"0 HEAD\n0 @I1@ INDI\n1 NOTE abcdefghijklmnopqrstuvwxyz\n", 2, {}},
      // CR line ends cut after the CR; a CRLF's LF is no line of its own.
      {"0 HEAD\r1 NOTE abcdefgh\r0 @I1@ INDI\r0 TRLR\r", 2, {23}},
      {"0 HEAD\r\n1 NOTE abcdefgh\r\n0 @I1@ INDI\r\n0 TRLR\r\n", 2, {25}},
      // Several pieces, each cut at the first record line of its share
      // (bytes 8, 17 and 26 of 35 begin them).
      {"0 HEAD\n0 A\n0 B\n0 C\n0 D\n0 E\n0 F\n0 G\n", 4, {11, 19, 27}},
      // A record line without its line end (the file's last) is no cut.
      {"0 HEAD\n1 NOTE abcdefghijkl\n0 TRLR", 2, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutPoints(c.text, c.pieces), c.cuts) << c.text;
  }
}

}  // namespace
}  // namespace orvane::gedcom

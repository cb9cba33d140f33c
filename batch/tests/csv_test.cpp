// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane::batch {
namespace {

using namespace std::string_literals;

// Reads delimited text from memory with CsvReader, writes it with CsvWriter, and compares the
// results as plain values. ReadAll turns one reading into a Read: the records, the delimiter and
// the error that ended it, if any. ReadEveryWay repeats that at many buffer sizes and demands
// equal results, so a fault at a refill shows up in whichever case meets it. The record limit
// cases call ReadAll directly to set their own limit. The writer cases gather output in a
// CollectingSink, and the last of them reads it back through the reader.
struct Record {
  std::vector<std::string> fields;
  // raw is the record as it stood in the input, quotes included, but without its line end or a
  // byte-order mark. line_end is empty for a last record that the input's end closes.
  std::string raw, line_end;
  // The line the record starts on, counting blank lines and line ends inside quotes before it.
  std::uint64_t line;

  friend bool operator==(const Record&, const Record&) = default;
  // Lets a failed comparison print the records. The line end is shown by its length, 0, 1 or 2, as
  // its bytes would be invisible.
  friend std::ostream& operator<<(std::ostream& os, const Record& r) {
    os << "line " << r.line << " [";
    for (const auto& f : r.fields)
      os << "<" << f << ">";
    return os << "] raw <" << r.raw << "> end " << r.line_end.size();
  }
};

struct Read {
  std::vector<Record> records;
  char delimiter = 0;
  std::string error;  // the message of EInputError, if one ended the reading
};

// `limits` holds the reader's block size and the longest record allowed; `piece` sets the portions
// in which the source hands over the text.
Read ReadAll(const std::string& text, std::optional<char> delimiter, CsvReader::Limits limits,
             std::size_t piece) {
  TextSource source(text, piece);
  CsvReader reader(source, delimiter, limits);
  Read result;
  try {
    while (reader.Next()) {
      // The record owns its strings, so it stays valid after the reader moves on and is destroyed.
      Record r;
      for (std::size_t i = 0; i < reader.FieldCount(); ++i)
        r.fields.emplace_back(reader.Field(i));
      r.raw = reader.Raw();
      r.line_end = reader.LineEnd();
      r.line = reader.Line();
      result.records.push_back(std::move(r));
    }
  } catch (const EInputError& e) {
    // Records read before the error stay in the result, and the cases count them. An exception of
    // another type is not caught and fails the test.
    result.error = e.what();
  }
  // Taken after the loop, so it is recorded even when an error ended the reading.
  result.delimiter = reader.Delimiter();
  return result;
}

// Reads with a large buffer, and again through every small block and piece
// size, which puts the refills at every position of the text; all must agree.
Read ReadEveryWay(const std::string& text, std::optional<char> delimiter = std::nullopt) {
  // The reference reading: a piece larger than the text and the default limits.
  const Read whole = ReadAll(text, delimiter, {}, text.size() + 1);
  for (std::size_t block = 1; block <= 9; ++block) {
    // Pieces smaller than, equal to and larger than the block, so a read may fill the block
    // partly, exactly or with more text still waiting.
    for (const std::size_t piece : {std::size_t{1}, block, std::size_t{1000}}) {
      // The limit of 1 << 20 bytes is far above any record here, so no small reading fails for
      // length.
      const Read small = ReadAll(text, delimiter, {block, 1 << 20}, piece);
      EXPECT_EQ(small.records, whole.records) << "block " << block << " piece " << piece;
      EXPECT_EQ(small.error, whole.error) << "block " << block << " piece " << piece;
      EXPECT_EQ(small.delimiter, whole.delimiter);
    }
  }
  return whole;
}

using Fields = std::vector<std::vector<std::string>>;

// Drops raw text, line ends and line numbers for the cases that are only about field values.
Fields FieldsOf(const Read& read) {
  Fields fields;
  for (const Record& r : read.records)
    fields.push_back(r.fields);
  return fields;
}

// A quote opens a quoted field only at the field's start, so John "Jack" Smith keeps its quotes,
// while """" is a quoted field holding one quote. A delimiter just before the end of the input
// still yields an empty last field. The byte-order mark is not part of the first name, and alone
// it makes no record.
TEST(CsvReader, ReadsFieldsAsRfc4180) {
  const struct {
    const char* name;
    std::string text;
    Fields fields;
  } kCases[] = {
      {"LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"CRLF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"no last line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"empty fields", "a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}},
      {"delimiter at the end", "a,b\n1,\n1,", {{"a", "b"}, {"1", ""}, {"1", ""}}},
      {"quoted delimiter", "a,b\n\"x, y\",2\n", {{"a", "b"}, {"x, y", "2"}}},
      {"doubled quotes", "a\n\"say \"\"hi\"\"\"\n\"\"\"\"\n", {{"a"}, {"say \"hi\""}, {"\""}}},
      {"quoted line ends", "a,b\n\"1\n2\",\"3\r\n4\"\n", {{"a", "b"}, {"1\n2", "3\r\n4"}}},
      {"quoted empty", "a,b\n\"\",\"\"\r\n", {{"a", "b"}, {"", ""}}},
      {"quoted last field without line end", "a,b\n1,\"2\"", {{"a", "b"}, {"1", "2"}}},
      {"quote inside an unquoted field",
       "a,b\nJohn \"Jack\" Smith,2\n",
       {{"a", "b"}, {"John \"Jack\" Smith", "2"}}},
      {"blanks kept", "a,b\n  1 , 2\n", {{"a", "b"}, {"  1 ", " 2"}}},
      {"blank lines passed over",
       "\na,b\n\n1,2\r\n\r\n\n3,4\n\n",
       {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
      {"byte-order mark", "\xEF\xBB\xBFname,age\nAnn,3\n", {{"name", "age"}, {"Ann", "3"}}},
      {"only a byte-order mark", "\xEF\xBB\xBF", {}},
      {"empty input", "", {}},
      {"UTF-8 passed on", "név,kor\nÁrpád,40\n", {{"név", "kor"}, {"Árpád", "40"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Read read = ReadEveryWay(c.text);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(FieldsOf(read), c.fields);
  }
}

TEST(CsvReader, RawRecordLineEndAndLineNumber) {
  const std::string text =
      "\xEF\xBB\xBFname,\"note\"\r\n"
      "\"Ann \"\"Nan\"\"\",\"two\nlines\"\r\n"
      "\r\n"
      "Bob,x\n"
      "Cy,\"a\r\nb\r\nc\"";
  const Read read = ReadEveryWay(text);
  ASSERT_EQ(read.error, "");
  const std::vector<Record> expected = {
      {{"name", "note"}, "name,\"note\"", "\r\n", 1},
      {{"Ann \"Nan\"", "two\nlines"}, "\"Ann \"\"Nan\"\"\",\"two\nlines\"", "\r\n", 2},
      {{"Bob", "x"}, "Bob,x", "\n", 5},
      {{"Cy", "a\r\nb\r\nc"}, "Cy,\"a\r\nb\r\nc\"", "", 6},
  };
  EXPECT_EQ(read.records, expected);
}

TEST(CsvReader, DetectsTheDelimiterFromTheHeader) {
  const struct {
    std::string text;
    char delimiter;
    // The header's field count shows that the delimiter reported is also the one used:
    // name;event,years;days has two semicolons against one comma, so it splits into 3 fields.
    std::size_t fields;
  } kCases[] = {
      {"name,event,years\n", ',', 3},
      {"name;event;years\nA;1,5;2\n", ';', 3},
      {"name\tevent\tyears\n", '\t', 3},
      {"name;event,years;days\n", ';', 3},
      {"\"a,b\";c\n", ';', 2},     // a delimiter between quotes does not count
      {"\"a\nb,c\";d\n", ';', 2},  // nor does it on the header's next line
      {"a,b;c\n", ',', 2},         // a tie goes to the comma
      {"a\tb;c\n", '\t', 2},       // and then to the tab
      {"event\n01/05/2000\n", ',', 1},
      // The first record that is not a blank line, read by the reader's rules.
      {"\n\r\nname;event;years\n1;2;3\n", ';', 3},
      {"name;height 5\";event\n1;2;3\n", ';', 3},  // a quote inside a field is a character
      {"a;\"b\"\"c,d\";e\n", ';', 3},              // a doubled quote stays inside
      {"\xEF\xBB\xBF"
       "a;b",
       ';', 2},  // a byte-order mark and no line end
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const Read read = ReadEveryWay(c.text);
    EXPECT_EQ(read.delimiter, c.delimiter);
    // Stops the case here if nothing was read, since records[0] would not exist.
    ASSERT_FALSE(read.records.empty());
    EXPECT_EQ(read.records[0].fields.size(), c.fields);
  }
  // A delimiter given is used whatever the header holds.
  const Read given = ReadEveryWay("a,b;c\n1,2;3\n", ';');
  // Detection would find one comma and one semicolon in this header and settle on the comma, so
  // the semicolon shows that the given delimiter wins.
  EXPECT_EQ(given.delimiter, ';');
  EXPECT_EQ(FieldsOf(given), (Fields{{"a,b", "c"}, {"1,2", "3"}}));
}

TEST(CsvReader, TextThatIsNotDelimitedNamesTheLine) {
  const struct {
    // Texts with NUL bytes use the s suffix, which keeps the full length. "\x7F" and "ELF" are
    // separate literals because the hex escape would otherwise take in the E.
    std::string text;
    const char* error;
    std::size_t records_before;
  } kCases[] = {
      {"a,b\n1,\"2\n3,4\n", "line 2: a quoted field has no closing quote", 1},
      {"a,b\n1,2\n\"x\ny\nz", "line 3: a quoted field has no closing quote", 2},
      {"a,b\n\"1\"2,3\n", "line 2: text after the closing quote of a field", 1},
      {"a,b\n\"1\nx\" ,3\n", "line 3: text after the closing quote of a field", 1},
      {"a,b\n\"1\"\r2\n", "line 2: text after the closing quote of a field", 1},
      {"a,b\n1,2\n\n3,\0\n"s, "line 4: a NUL byte: this is no text", 2},
      {"a,\"b\0\"\n"s, "line 1: a NUL byte: this is no text", 0},
      // The reader reads bytes (the batch decodes UTF-16 before it): a
      // binary file, or UTF-16 text, is no text, before any lone CR of it.
      {"\xFF\xFEn\0a\0m\0e\0\n\0"s, "line 1: a NUL byte: this is no text", 0},
      {"\x7F"
       "ELF\x02\x01\x01\0\0\0\r\x01\n"s,
       "line 1: a NUL byte: this is no text", 0},
      {"\n\r\n\n\x7F"
       "ELF\0\r\x01\n"s,
       "line 4: a NUL byte: this is no text", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    const Read read = ReadEveryWay(c.text);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.records.size(), c.records_before);
  }
}

TEST(CsvReader, RecordLongerThanTheLimit) {
  // An unclosed quote would otherwise take the rest of the input into memory.
  const std::string text = "a,b\n1,2\n3,\"" + std::string(100, 'x') + "\n4,5\n";
  const std::string message =
      "line 3: the row is longer than 40 bytes; does a quoted field lack its closing quote?";
  // ReadAll is called directly because ReadEveryWay fixes the limit at 1 << 20.
  for (const std::size_t block : {1, 7, 40}) {
    const Read read = ReadAll(text, std::nullopt, {block, 40}, 1000);
    EXPECT_EQ(read.error, message) << block;
    // The header and the row 1,2 are delivered before the long row stops the reading.
    EXPECT_EQ(read.records.size(), 2u);
  }
  // A record within the limit is read whatever the block size.
  const Read fits = ReadAll("a,b\n" + std::string(30, 'y') + ",z\n", std::nullopt, {3, 40}, 1);
  EXPECT_EQ(fits.error, "");
  ASSERT_EQ(fits.records.size(), 2u);
  EXPECT_EQ(fits.records[1].fields[0], std::string(30, 'y'));
  // The limit is the record's own length, not where the blocks fall: 40
  // bytes are read and 41 refused at every block size; a row without a quoted
  // field is not asked about a closing quote.
  for (const std::size_t block : {1, 3, 7, 39, 40, 41, 64}) {
    // The three ways a record can end. None counts towards the limit: 38 letters and ",z" make 40
    // bytes and pass, even with two more bytes of CRLF.
    for (const char* end : {"\n", "\r\n", ""}) {
      const Read at = ReadAll("a,b\n" + std::string(38, 'y') + ",z" + end + (*end ? "1,2\n" : ""),
                              std::nullopt, {block, 40}, 1000);
      EXPECT_EQ(at.error, "") << block;
      // With a line end another row follows, which must still be read after one of exactly the
      // limit; without one the long row is the last.
      EXPECT_EQ(at.records.size(), *end ? 3u : 2u) << block;
      const Read over = ReadAll("a,b\n" + std::string(39, 'y') + ",z" + end + (*end ? "1,2\n" : ""),
                                std::nullopt, {block, 40}, 1000);
      EXPECT_EQ(over.error, "line 2: the row is longer than 40 bytes") << block;
    }
  }
}

// Keeps each write as a separate string, so a case can check the block sizes as well as the joined
// text.
class CollectingSink final : public ByteSink {
 public:
  std::vector<std::string> writes;
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::string All() const {
    std::string all;
    for (const auto& w : writes)
      all += w;
    return all;
  }
};

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
  const struct {
    char delimiter;
    const char* value;
    // Starts with the delimiter, since Field writes one before each value; this is how a column is
    // appended to a row already written. Whether a comma needs quotes depends on the delimiter:
    // '1,2' is quoted under a comma and left bare under a semicolon. Outer blanks need no quotes,
    // a lone CR does.
    const char* written;
  } kCases[] = {
      {',', "Abt 26 December 1999", ",Abt 26 December 1999"},
      {',', "", ","},
      {',', "'1,2' is not a valid integer value.", ",\"'1,2' is not a valid integer value.\""},
      {';', "'1,2' is not a valid integer value.", ";'1,2' is not a valid integer value."},
      {';', "a;b", ";\"a;b\""},
      {'\t', "a\tb", "\t\"a\tb\""},
      {',', "say \"hi\"", ",\"say \"\"hi\"\"\""},
      {',', "two\nlines", ",\"two\nlines\""},
      {',', "a\rb", ",\"a\rb\""},
      {',', "  blanks  ", ",  blanks  "},
  };
  for (const auto& c : kCases) {
    CollectingSink sink;
    CsvWriter writer(sink, c.delimiter, "\n");
    writer.Field(c.value);
    // The writer holds bytes back until a block is full, so the sink must not be looked at before
    // this. No record is ended, so no line end appears in the expected text.
    writer.Flush();
    EXPECT_EQ(sink.All(), c.written) << c.value;
  }
}

TEST(CsvWriter, WhatItWritesReadsBackAndGoesOutInBlocks) {
  const std::vector<std::string> values = {"plain",  "",   "a,b", "\"",  "x\"y\"",
                                           "1\r\n2", "\n", ",",   " ; ", "end"};
  for (const std::string_view line_end : {"\n", "\r\n"}) {
    CollectingSink sink;
    // A block of 16 bytes makes the ten short records go out in several writes.
    CsvWriter writer(sink, ',', line_end, 16);
    for (const auto& v : values) {
      // Raw adds neither delimiter nor quotes, so the first record becomes row,plain.
      writer.Raw("row");
      writer.Field(v);
      writer.EndRecord();
    }
    writer.Flush();
    EXPECT_GT(sink.writes.size(), 1u);
    // The last write is left out because Flush sends whatever remains, which may be under 16
    // bytes. Adding 1 to i, rather than taking 1 from the unsigned size, keeps the bound right for
    // an empty list.
    for (std::size_t i = 0; i + 1 < sink.writes.size(); ++i)
      EXPECT_GE(sink.writes[i].size(), 16u);

    const Read read = ReadEveryWay(sink.All(), ',');
    ASSERT_EQ(read.error, "");
    // The loop below indexes records by the positions in values, so the counts must match first.
    ASSERT_EQ(read.records.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The value 1, CRLF, 2 must come back unchanged even when records end in a plain LF: the
      // writer's line end applies between records, not inside quotes.
      EXPECT_EQ(read.records[i].fields, (std::vector<std::string>{"row", values[i]}));
      EXPECT_EQ(read.records[i].line_end, line_end);
    }
  }
}

}  // namespace
}  // namespace orvane::batch

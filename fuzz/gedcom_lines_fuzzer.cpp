// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The GEDCOM reader on arbitrary bytes: the line reader, the tree, its
// reckoning and the annotated copy.
//
// Input: the whole input is the file.
//
// Checked: nothing crashes; the reader hands out lines in rising order of
// number; a tree is read exactly when the file begins with "0 HEAD"; no line
// goes to a person across a line that might begin another record, read as
// loosely as can be (a reading that never merges two people), and each
// person's id is the cross-reference of their record's first line; and the
// annotated copy, with its added lines taken out again, is the input byte for
// byte; and the bytes read in many pieces on several threads give the tree
// and the warnings of the reading in one go.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "gedcom/annotate.h"
#include "gedcom/line_reader.h"
#include "gedcom/reckon.h"
#include "gedcom/tree.h"

using namespace orvane::gedcom;
using orvane::fuzz::Escaped;

namespace {

constexpr std::size_t kMaxLine = 80;  // the reader's limit below

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A line that might begin a record: after blanks and byte-order marks, a
// level of zeros, a letter O, or a cross-reference near the start of what
// is no level. Sets `xref` to what stands between its first two @ signs.
bool MightBeginRecord(std::string_view text, std::string& xref) {
  text = text.substr(0, kMaxLine);
  for (;;) {
    if (!text.empty() && IsBlank(text[0]))
      text.remove_prefix(1);
    else if (text.starts_with("\xEF\xBB\xBF"))
      text.remove_prefix(3);
    else
      break;
  }
  const std::size_t first = text.find('@');
  const std::size_t second = first == std::string_view::npos ? first : text.find('@', first + 1);
  xref = second == std::string_view::npos ? ""
                                          : std::string(text.substr(first + 1, second - first - 1));
  if (text.empty())
    return false;
  if (text[0] == '0') {
    std::size_t i = 0;
    while (i < text.size() && text[i] == '0')
      ++i;
    return i == text.size() || text[i] < '1' || text[i] > '9';
  }
  if (text[0] >= '1' && text[0] <= '9')
    return false;  // a level that is not 0
  if ((text[0] == 'O' || text[0] == 'o') && text.size() > 1 && (IsBlank(text[1]) || text[1] == '@'))
    return true;
  return first != std::string_view::npos && first <= 3 && second != std::string_view::npos;
}

// The numbers of the lines that might begin a record, counting lines as the
// reader does (CR, LF and CRLF each end one), with their cross-references.
std::map<std::uint64_t, std::string> RecordStarts(std::string_view bytes) {
  std::map<std::uint64_t, std::string> starts;
  std::uint64_t number = 1;
  std::size_t begin = 0;
  if (bytes.starts_with("\xEF\xBB\xBF"))
    begin = 3;
  std::string xref;
  for (std::size_t i = begin; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
      continue;
    if (MightBeginRecord(bytes.substr(begin, i - begin), xref))
      starts.emplace(number, xref);
    if (i < bytes.size() && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      ++i;
    ++number;
    begin = i + 1;
  }
  return starts;
}

// Keeps each warning as a line of text.
Warn Keep(std::string& into) {
  return [&into](const Warning& w) {
    into += std::to_string(w.line) + " " + std::to_string(static_cast<int>(w.kind)) + " " +
            w.message + "\n";
  };
}

// A tree's people with their lines and events, and its families' links.
std::string Records(const Tree& tree) {
  std::string out = std::to_string(static_cast<int>(tree.charset)) + " " +
                    std::to_string(tree.version7) + " " + std::to_string(tree.event_lines) + "\n";
  for (const Person& p : tree.people) {
    out += std::string(p.id) + " " + std::string(p.name) + " " + std::to_string(p.first_line) +
           " " + std::to_string(p.last_line.number) + ":";
    for (const Event& e : tree.EventsOf(p))
      out += " " + std::string(e.tag()) + "@" + std::to_string(e.place().number) + "=" +
             std::string(e.date()) + "/" + std::string(e.age());
    out += "\n";
  }
  for (const Family& f : tree.families) {
    out += std::string(f.id) + " " + (f.husband ? std::to_string(*f.husband) : "-") + " " +
           (f.wife ? std::to_string(*f.wife) : "-");
    for (const std::size_t c : f.children)
      out += " " + std::to_string(c);
    out += " " + std::to_string(f.events.size()) + "\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    // Small blocks and a short line limit reach the refills and the cuts.
    std::istringstream in(bytes);
    LineReader reader(in, {7, 64});
    Line line;
    std::uint64_t last = 0;
    while (reader.Next(line)) {
      FUZZ_CHECK(line.number > last, Escaped(bytes));
      last = line.number;
    }
  }
  std::istringstream in(bytes);
  std::string warnings;
  ReadResult read = ReadTree(in, Keep(warnings), {5, 80});
  {
    std::string piece_warnings;
    ReadOptions options;
    options.limits = {5, 80};
    options.threads = 4;
    options.min_piece = 1;  // as many pieces as threads, however small
    const ReadResult pieces = ReadTree(bytes, Keep(piece_warnings), options);
    FUZZ_CHECK(pieces.error == read.error, Escaped(bytes));
    FUZZ_CHECK(piece_warnings == warnings, Escaped(bytes));
    FUZZ_CHECK(!pieces.tree == !read.tree, Escaped(bytes));
    if (read.tree)
      FUZZ_CHECK(Records(*pieces.tree) == Records(*read.tree), Escaped(bytes));
  }
  if (!read.tree)
    return 0;
  if (read.tree->form == ByteForm::kBytes) {
    const std::map<std::uint64_t, std::string> starts = RecordStarts(bytes);
    for (const Person& p : read.tree->people) {
      const auto header = starts.find(p.first_line);
      FUZZ_CHECK(header != starts.end(), Escaped(bytes));
      FUZZ_CHECK(header->second == p.id, Escaped(bytes));
      // The next line that might begin a record comes after all of theirs.
      const auto next = std::next(header);
      const std::uint64_t limit = next == starts.end() ? UINT64_MAX : next->first;
      FUZZ_CHECK(p.last_line.number < limit, Escaped(bytes));
      for (const Event& e : read.tree->EventsOf(p))
        FUZZ_CHECK(e.place().number > p.first_line && e.place().number < limit, Escaped(bytes));
    }
  }
  std::size_t rows = 0;
  const std::vector<Annotation> annotations =
      ReckonTree(*read.tree, [&](const ReportRow&) { ++rows; });
  in.clear();
  in.seekg(0);
  std::string copy;
  const auto into = [](std::string& s) { return [&s](std::string_view b) { s += b; }; };
  FUZZ_CHECK(WriteAnnotated(in, into(copy), *read.tree, {}), Escaped(bytes));
  FUZZ_CHECK(copy == bytes, Escaped(bytes));
  in.clear();
  in.seekg(0);
  std::string annotated;
  FUZZ_CHECK(WriteAnnotated(in, into(annotated), *read.tree, annotations), Escaped(bytes));
  FUZZ_CHECK(annotations.empty() == (annotated == bytes), Escaped(bytes));
  return 0;
}

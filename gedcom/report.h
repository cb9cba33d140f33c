// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The report of a whole family tree as values, for every front end to word:
// the rows (the eight columns of gedcom/reckon.h), a summary of counts, the
// reader's warnings with their lines, and the births to add to a copy of the
// file. The command line, the page and the window all render this one
// result; the CSV and the annotated copy made here are the bytes that
// `orvane-calc gedcom --output` and `--annotate` write.
//
//   const Report report = MakeReport(bytes);
//   if (report.error != TreeError::kNone) ... TreeErrorText(report.error)
//   for (const ReportRow& row : report.rows) ...
//   const std::string csv = ReportCsv(report, ',');
//   const std::string copy = AnnotatedCopy(bytes, report);
//
// Running out of memory throws std::bad_alloc (on the calling thread, never
// on a worker); a thread that cannot be started leaves its work to the
// calling thread. Nothing else is thrown but what a caller's own sink throws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/line_reader.h"
#include "gedcom/problems.h"
#include "gedcom/reckon.h"
#include "gedcom/tree.h"

namespace orvane::gedcom {

struct ReportSettings {
  // Threads for the reckoning and the reading: 0 as many as the process may
  // run on (up to 8), 1 the calling thread alone.
  unsigned threads = 0;
  // Keep every row in Report::rows. The command line, which writes the
  // rows as they come, does without.
  bool keep_rows = true;
  // Where set, the report as CSV text (CsvHeader, then every row as
  // AppendCsvRecord writes it, in file order), a piece at a time on the
  // calling thread; called only once the file has been read as a tree.
  std::function<void(std::string_view)> csv;
  char csv_delimiter = ',';
  // Called on the calling thread as the reckoning goes: people reckoned, of
  // all people.
  std::function<void(std::size_t done, std::size_t people)> progress;
  LineReader::Limits limits;
  // The least a thread reads of a tree in memory or a PieceSource; the
  // threads are `threads` (ReadOptions).
  std::uint64_t min_piece = ReadOptions{}.min_piece;
  // Where not empty, where the file is cut (ReadOptions::cuts).
  std::vector<std::uint64_t> cuts;
};

struct ReportSummary {
  std::uint64_t people = 0;
  std::uint64_t families = 0;
  std::uint64_t events = 0;  // people's and families' event and attribute lines
  std::uint64_t rows = 0;    // rows reckoned
  std::uint64_t rows_with_problems = 0;
  std::uint64_t rows_estimated = 0;    // rows with a birth_estimated
  std::uint64_t births_estimated = 0;  // people given a birth in the annotated copy
  std::array<std::uint64_t, kProblemKinds> problems{};  // rows with each kind
  std::array<std::uint64_t, kWarningKinds> warnings{};  // warnings of each kind

  std::uint64_t Problems(ProblemKind kind) const {
    return problems[static_cast<std::size_t>(kind)];
  }
  std::uint64_t Warnings(WarningKind kind) const {
    return warnings[static_cast<std::size_t>(kind)];
  }
};

struct Report {
  Report() = default;
  Report(Report&&) = default;
  Report& operator=(Report&&) = default;
  // The rows' id, name and event view the tree's own strings.
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  TreeError error = TreeError::kNone;  // kNone: the file was read as a tree
  Tree tree;
  std::vector<ReportRow> rows;    // in file order (empty without keep_rows)
  std::vector<Warning> warnings;  // in the order found
  std::vector<Annotation> annotations;
  ReportSummary summary;
};

// Reads the tree in `bytes` (a whole GEDCOM file) and reckons it. The report
// keeps what it needs: `bytes` may go once it is made.
Report MakeReport(std::string_view bytes, const ReportSettings& settings = {});
// The same from a file read on several threads with positioned reads, so
// that the file need not be in memory at all.
Report MakeReport(PieceSource& source, const ReportSettings& settings = {});
// The same from a stream, read a block at a time on the calling thread.
Report MakeReport(std::istream& in, const ReportSettings& settings = {});

// The CSV report: the header row, then a record for each row, fields quoted
// as RFC 4180 has it when they hold the delimiter, a quote or a line end. A
// field that begins with =, +, -, @, a tab or a CR gets a leading
// apostrophe, so that a spreadsheet shows it as text, never as a formula.
std::string CsvHeader(char delimiter);
void AppendCsvRecord(const ReportRow& row, char delimiter, std::string& out);
std::string ReportCsv(const Report& report, char delimiter = ',');

// The annotated copy of `bytes` (the file the report was made from): every
// line as it was, with the estimated births added (gedcom/annotate.h).
void WriteAnnotatedCopy(std::string_view bytes, const Report& report,
                        const std::function<void(std::string_view)>& write);
std::string AnnotatedCopy(std::string_view bytes, const Report& report);

}  // namespace orvane::gedcom

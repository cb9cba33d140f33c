// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/report.h"

#include <array>
#include <cstring>
#include <istream>
#include <span>
#include <streambuf>

#include "gedcom/annotate.h"

namespace orvane::gedcom {
namespace {

// The bytes of a file in memory as a stream, without a copy.
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(std::string_view bytes) {
    // setg takes char pointers, hence the cast; only a get area is set up, so the stream has
    // nowhere to write. The bytes are not copied and must outlive the buffer. Seeking fails, as
    // only the base class's version of it is there.
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

void Count(ReportSummary& s, const ReportRow& r) {
  ++s.rows;
  if (!r.birth_estimated.empty())
    ++s.rows_estimated;
  if (r.problems.Empty())
    return;
  ++s.rows_with_problems;
  // A row counts once in rows_with_problems but once under each kind it has, so the counts by kind
  // can add up to more than the rows.
  for (std::size_t k = 0; k < kProblemKinds; ++k)
    if (r.problems.Has(static_cast<ProblemKind>(k)))
      ++s.problems[k];
}

void AddInto(ReportSummary& to, ReportSummary& from) {
  to.rows += from.rows;
  to.rows_with_problems += from.rows_with_problems;
  to.rows_estimated += from.rows_estimated;
  for (std::size_t k = 0; k < kProblemKinds; ++k)
    to.problems[k] += from.problems[k];
  // The slot is filled again by a later batch; without the reset its earlier counts would be added
  // a second time.
  from = ReportSummary{};
}

}  // namespace

namespace {

// The report of a tree read by `read`.
Report Reckoned(const std::function<ReadResult(const Warn&)>& read, const ReportSettings& settings);

}  // namespace

Report MakeReport(std::string_view bytes, const ReportSettings& settings) {
  return Reckoned(
      [&](const Warn& warn) {
        return ReadTree(
            bytes, warn,
            ReadOptions{settings.limits, settings.threads, settings.min_piece, settings.cuts});
      },
      settings);
}

Report MakeReport(PieceSource& source, const ReportSettings& settings) {
  return Reckoned(
      [&](const Warn& warn) {
        return ReadTree(
            source, warn,
            ReadOptions{settings.limits, settings.threads, settings.min_piece, settings.cuts});
      },
      settings);
}

Report MakeReport(std::istream& in, const ReportSettings& settings) {
  return Reckoned([&](const Warn& warn) { return ReadTree(in, warn, settings.limits); }, settings);
}

namespace {

// Reads the tree, then reckons it, with each slot gathering its own counts, CSV text and rows
// until its flush joins them to the report in file order.
Report Reckoned(const std::function<ReadResult(const Warn&)>& read,
                const ReportSettings& settings) {
  Report report;
  {
    ReadResult tree = read([&](const Warning& w) { report.warnings.push_back(w); });
    if (!tree.tree) {
      // The warnings gathered so far stay in the report, but the summary is left at its initial
      // values and not even the CSV header is sent.
      report.error = tree.error;
      return report;
    }
    report.tree = std::move(*tree.tree);
  }
  ReportSummary& summary = report.summary;
  summary.people = report.tree.people.size();
  summary.families = report.tree.families.size();
  summary.events = report.tree.event_lines;
  for (const Warning& w : report.warnings)
    ++summary.warnings[static_cast<std::size_t>(w.kind)];

  // Buffers go by slot, not by thread: one batch is flushed while the next is reckoned, so 4
  // threads need 8 slots.
  const unsigned threads = ReckonSlots(settings.threads);
  std::vector<std::vector<ReportRow>> rows(settings.keep_rows ? threads : 0);
  std::vector<std::string> csv(settings.csv ? threads : 0);
  std::vector<ReportSummary> counts(threads);
  // Sent before the reckoning, so a tree without rows still gives a header.
  if (settings.csv)
    settings.csv(CsvHeader(settings.csv_delimiter));
  report.annotations = ReckonTree(
      report.tree, settings.threads,
      [&](unsigned t, const ReportRow& r) {
        // Runs on the reckoning threads without a lock, which holds only as long as it touches
        // nothing but entry t of each vector. The shared summary and report.rows are left to the
        // flush on the calling thread.
        Count(counts[t], r);
        if (settings.csv)
          AppendCsvRecord(r, settings.csv_delimiter, csv[t]);
        // The copied row still has id, name and event as views, so the text behind them must live
        // as long as the rows.
        if (settings.keep_rows)
          rows[t].push_back(r);
      },
      [&](unsigned t) {
        AddInto(summary, counts[t]);
        if (settings.csv && !csv[t].empty()) {
          settings.csv(csv[t]);
          csv[t].clear();
        }
        if (settings.keep_rows) {
          if (report.rows.empty())
            report.rows = std::move(rows[t]);
          else
            report.rows.insert(report.rows.end(), std::make_move_iterator(rows[t].begin()),
                               std::make_move_iterator(rows[t].end()));
          // The insert leaves moved-from rows behind, which would be handed on again at this
          // slot's next flush.
          rows[t].clear();
        }
      },
      settings.progress);
  summary.births_estimated = report.annotations.size();
  return report;
}

}  // namespace

std::string CsvHeader(char delimiter) {
  std::string header;
  for (const std::string_view column : kColumns) {
    // An empty header marks the first column, which works because that column's name is not empty.
    if (!header.empty())
      header += delimiter;
    header += column;
  }
  header += '\n';
  return header;
}

namespace {

// The bytes that make a field quoted: a quote or a line end (bit 1), and
// each delimiter the command line offers (its own bit).
constexpr std::array<std::uint8_t, 256> kCsvMarks = [] {
  std::array<std::uint8_t, 256> t{};
  t['"'] = t['\r'] = t['\n'] = 1;
  t[','] |= 2;
  t[';'] |= 4;
  t['\t'] |= 8;
  return t;
}();

bool Formula(std::string_view value) {
  // Only the first byte decides, so a plain "-5" counts as well.
  return !value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' ||
                            value[0] == '@' || value[0] == '\t' || value[0] == '\r');
}

// A record with a field to quote, a field at a time.
void AppendQuotedRecord(std::span<const std::string_view, 8> fields, char delimiter,
                        std::string& out) {
  bool first = true;
  for (const std::string_view value : fields) {
    if (!first)
      out += delimiter;
    first = false;
    const bool formula = Formula(value);
    bool plain = true;
    for (const char c : value)
      plain &= c != delimiter && c != '"' && c != '\r' && c != '\n';
    if (plain) {
      if (formula)
        out += '\'';
      out += value;
      continue;
    }
    // The apostrophe goes inside the quotes. With a comma as delimiter, =A,"B" becomes
    // "'=A,""B""".
    out += '"';
    if (formula)
      out += '\'';
    for (std::size_t i = 0;;) {
      const std::size_t quote = value.find('"', i);
      // Copies up to and including the next quote, which is then doubled; without one, the rest of
      // the value. After a quote at the very end, i equals the size and substr gives an empty
      // view.
      out.append(value.substr(i, quote == std::string_view::npos ? quote : quote - i + 1));
      if (quote == std::string_view::npos)
        break;
      out += '"';
      i = quote + 1;
    }
    out += '"';
  }
  out += '\n';
}

}  // namespace

void AppendCsvRecord(const ReportRow& r, char delimiter, std::string& out) {
  const std::string_view fields[] = {r.id,  r.name,         r.event,           r.date,
                                     r.age, r.age_reckoned, r.birth_estimated, r.problem};
  // The quote and line end bit plus the delimiter's own: 1+2, 1+4 or 1+8. A comma in a semicolon
  // file has mark 2, and 2 & 5 is 0, so it needs no quoting. Any other delimiter has no bit in the
  // table and gets 0, which sends the record the slower way.
  const std::uint8_t mask = delimiter == ',' ? 3 : delimiter == ';' ? 5 : delimiter == '\t' ? 9 : 0;
  // Mostly no field is quoted: the record is then copied in one go.
  std::size_t size = std::size(fields);  // the delimiters and the line end
  std::uint8_t marks = 0;
  for (const std::string_view value : fields) {
    size += value.size() + 1;  // and room for an apostrophe
    for (const char c : value)
      marks |= kCsvMarks[static_cast<unsigned char>(c)];
  }
  if (mask == 0 || (marks & mask) != 0) {
    AppendQuotedRecord(fields, delimiter, out);
    return;
  }
  const std::size_t at = out.size();
  // Makes room for the largest case, an apostrophe in every field, after the records already in
  // the text; the last resize cuts off what was not used.
  out.resize(at + size);
  char* w = out.data() + at;
  for (std::size_t f = 0; f < std::size(fields); ++f) {
    if (f > 0)
      *w++ = delimiter;
    const std::string_view value = fields[f];
    // A cell a spreadsheet would take for a formula is written as text,
    // with the usual leading apostrophe.
    if (Formula(value))
      *w++ = '\'';
    // An empty view may hold a null pointer, which memcpy must not be given even for no bytes.
    if (!value.empty())
      std::memcpy(w, value.data(), value.size());
    w += value.size();
  }
  *w++ = '\n';
  out.resize(static_cast<std::size_t>(w - out.data()));
}

// Built from the kept rows, so a report made without keep_rows gives the header alone.
std::string ReportCsv(const Report& report, char delimiter) {
  std::string out = CsvHeader(delimiter);
  for (const ReportRow& r : report.rows)
    AppendCsvRecord(r, delimiter, out);
  return out;
}

// The annotations name places in the file that was read, so the bytes must be those the report was
// made from.
void WriteAnnotatedCopy(std::string_view bytes, const Report& report,
                        const std::function<void(std::string_view)>& write) {
  ViewBuffer buffer(bytes);
  std::istream in(&buffer);
  WriteAnnotated(in, write, report.tree, report.annotations);
}

std::string AnnotatedCopy(std::string_view bytes, const Report& report) {
  std::string out;
  // The 64 bytes for each annotation are only room set aside to spare regrowth; longer ones still
  // fit, as the string grows.
  out.reserve(bytes.size() + report.annotations.size() * 64);
  WriteAnnotatedCopy(bytes, report, [&](std::string_view b) { out += b; });
  return out;
}

}  // namespace orvane::gedcom

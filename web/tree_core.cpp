// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// What the page's tree worker runs: a whole family tree read and reckoned by
// the GEDCOM library, its report kept here for the worker's questions (the
// table's cells, the order of a sorted and filtered view, one person's life
// for the time line) and its two downloads, the report as delimited text and
// the annotated copy, rendered by the library's own renderers.
//
// The script words nothing of it and decides nothing: the summary and the
// warnings go out as counts and texts (JSON), the cells as one block of
// UTF-8 with their offsets, the order as row numbers.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/date_value.h"
#include "gedcom/problems.h"
#include "gedcom/report.h"
#include "gedcom/report_view.h"

namespace orvane::web {
namespace {

constexpr std::size_t kColumnCount = gedcom::kColumns.size();

// clang-format off
EM_JS(void, OrvaneTreeProgress, (double done, double total), {
  if (typeof Module["onTreeProgress"] === "function")
    Module["onTreeProgress"](done, total);
});
// A piece of a download (0 the report, 1 the annotated copy), handed to the
// worker as a copy of its own.
EM_JS(void, OrvaneTreePiece, (int which, const char* at, double size), {
  Module["onTreePiece"](which, HEAPU8.slice(at, at + size));
});
// clang-format on

// How far the reckoning has come, in people.
void ReckoningProgress(std::size_t done, std::size_t people) {
  OrvaneTreeProgress(static_cast<double>(done), static_cast<double>(people));
}

// A JSON string of UTF-8 text.
void AppendJson(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// The first and the last day a date value allows, as serial days; absent
// for a date that is not reckoned.
struct Days {
  std::optional<std::int32_t> first, last;
};

Days DaysOf(std::string_view date) {
  const gedcom::DateValue v = gedcom::ParseDate(date);
  Days d;
  if (v.status != gedcom::DateValue::Status::kReckoned)
    return d;
  if (v.span.first)
    d.first = v.span.first->serial;
  if (v.span.last)
    d.last = v.span.last->serial;
  return d;
}

// A span of the birth_estimated column: "CAL 6 JUN 1801", "BET 7 JUN 1800
// AND 6 JUN 1801", "AFT ...", "BEF ...", all dates the library reads back.
Days EstimateDays(std::string_view text) {
  if (text.starts_with("CAL "))
    text.remove_prefix(4);
  return DaysOf(text);
}

// One tree read in the worker, with what the page has asked of it so far.
struct TreeRun {
  // The file's bytes, kept for the annotated copy.
  std::unique_ptr<char, decltype(&std::free)> file{nullptr, &std::free};
  std::size_t file_size = 0;
  gedcom::Report report;
  std::vector<std::size_t> person_of;  // the person of each row
  std::string cells;                   // every row's eight cells, one after the other
  std::vector<std::uint32_t> edges;    // where each cell begins, and the end
  // The table's rows as the page last asked for them, sorted and filtered.
  std::unique_ptr<gedcom::ReportView> view;
  bool none = false;  // the last view asked for a kind of problem there is not
};

std::unique_ptr<TreeRun> run;
std::string message;   // why the last reading gave no tree
std::string returned;  // the text last handed back

std::string_view Cell(const gedcom::ReportRow& r, std::size_t column) {
  return gedcom::CellText(r, column);
}

// Reads and reckons the tree of `bytes` and lays out its cells. Returns
// false with `message` for a file that is no tree.
bool Reckon(TreeRun& t, std::string_view bytes) {
  gedcom::ReportSettings settings;
  settings.threads = 1;  // the worker is one thread
  settings.progress = ReckoningProgress;
  t.report = gedcom::MakeReport(bytes, settings);
  if (t.report.error != gedcom::TreeError::kNone) {
    message = gedcom::TreeErrorText(t.report.error);
    return false;
  }
  const std::vector<gedcom::ReportRow>& rows = t.report.rows;
  const std::deque<gedcom::Person>& people = t.report.tree.people;

  // The person of each row: the rows come person by person, in file order.
  t.person_of.reserve(rows.size());
  std::size_t person = 0;
  for (const gedcom::ReportRow& r : rows) {
    while (person + 1 < people.size() && people[person].id != r.id)
      ++person;
    t.person_of.push_back(person);
  }
  t.view = std::make_unique<gedcom::ReportView>(rows);

  // The cells, for the table.
  std::size_t size = 0;
  for (const gedcom::ReportRow& r : rows)
    for (std::size_t c = 0; c < kColumnCount; ++c)
      size += Cell(r, c).size();
  if (size > std::numeric_limits<std::uint32_t>::max())
    throw std::bad_alloc();
  t.cells.reserve(size);
  t.edges.reserve(rows.size() * kColumnCount + 1);
  for (const gedcom::ReportRow& r : rows) {
    for (std::size_t c = 0; c < kColumnCount; ++c) {
      t.edges.push_back(static_cast<std::uint32_t>(t.cells.size()));
      t.cells += Cell(r, c);
    }
  }
  t.edges.push_back(static_cast<std::uint32_t>(t.cells.size()));

  return true;
}

// The summary and the warnings as JSON for the page to word: the counts,
// the problems and warnings of each kind that occurs (its words from the
// library's table and its number, the `kind` of a view), and every warning.
std::string SummaryJson(const TreeRun& t) {
  const gedcom::ReportSummary& s = t.report.summary;
  std::string j =
      "{\"people\":" + std::to_string(s.people) + ",\"families\":" + std::to_string(s.families) +
      ",\"events\":" + std::to_string(s.events) + ",\"rows\":" + std::to_string(s.rows) +
      ",\"problemRows\":" + std::to_string(s.rows_with_problems) +
      ",\"rowsEstimated\":" + std::to_string(s.rows_estimated) +
      ",\"birthsEstimated\":" + std::to_string(s.births_estimated) + ",\"problems\":[";
  bool first = true;
  for (std::size_t k = 0; k < gedcom::kProblemKinds; ++k) {
    if (s.problems[k] == 0)
      continue;
    if (!first)
      j += ',';
    first = false;
    j += "{\"kind\":" + std::to_string(k) + ",\"text\":";
    AppendJson(j, gedcom::kProblemTexts[k]);
    j += ",\"count\":" + std::to_string(s.problems[k]) + "}";
  }
  j += "],\"warningKinds\":[";
  first = true;
  for (std::size_t k = 0; k < gedcom::kWarningKinds; ++k) {
    if (s.warnings[k] == 0)
      continue;
    if (!first)
      j += ',';
    first = false;
    j += "{\"kind\":" + std::to_string(k) + ",\"text\":";
    AppendJson(j, gedcom::kWarningTexts[k]);
    j += ",\"count\":" + std::to_string(s.warnings[k]) + "}";
  }
  j += "],\"warnings\":[";
  first = true;
  for (const gedcom::Warning& w : t.report.warnings) {
    if (!first)
      j += ',';
    first = false;
    j += "{\"line\":" + std::to_string(w.line) + ",\"text\":";
    AppendJson(j, w.message);
    j += '}';
  }
  j += "]}";
  return j;
}

// A problem of a child's birth that is about a parent's dates.
bool AboutParents(gedcom::ProblemSet problems) {
  using gedcom::ProblemKind;
  return problems.Has(ProblemKind::kMotherUnder12) || problems.Has(ProblemKind::kFatherUnder12) ||
         problems.Has(ProblemKind::kAfterMotherDeath) ||
         problems.Has(ProblemKind::kYearAfterFatherDeath);
}

void AppendDays(std::string& j, const char* name, const Days& d) {
  j += ",\"";
  j += name;
  j += "\":[";
  j += d.first ? std::to_string(*d.first) : "null";
  j += ',';
  j += d.last ? std::to_string(*d.last) : "null";
  j += ']';
}

// One person's life for the time line: the rows of the person with their
// days, and the people whose dates a problem of theirs is about (the
// parents' births and deaths for the parent checks, the children for those
// of the children's births).
std::string LifeJson(const TreeRun& t, std::size_t row) {
  const std::size_t person = t.person_of[row];
  const gedcom::Person& p = t.report.tree.people[person];
  std::string j = "{\"id\":";
  AppendJson(j, p.id);
  j += ",\"name\":";
  AppendJson(j, p.name);
  j += ",\"rows\":[";
  const auto first = std::lower_bound(t.person_of.begin(), t.person_of.end(), person);
  bool any = false;
  bool parent_problem = false;
  bool spouse_problem = false;
  for (auto it = first; it != t.person_of.end() && *it == person; ++it) {
    const auto i = static_cast<std::size_t>(it - t.person_of.begin());
    const gedcom::ReportRow& r = t.report.rows[i];
    if (any)
      j += ',';
    any = true;
    j += "{\"row\":" + std::to_string(i) + ",\"event\":";
    AppendJson(j, r.event);
    j += ",\"date\":";
    AppendJson(j, r.date);
    j += ",\"age\":";
    AppendJson(j, r.age);
    j += ",\"ageReckoned\":";
    AppendJson(j, r.age_reckoned);
    j += ",\"birthEstimated\":";
    AppendJson(j, r.birth_estimated);
    j += ",\"problem\":";
    AppendJson(j, r.problem);
    AppendDays(j, "days", DaysOf(r.date));
    AppendDays(j, "estimate", EstimateDays(r.birth_estimated));
    j += '}';
    parent_problem |= AboutParents(r.problems);
    spouse_problem |= r.problems.Has(gedcom::ProblemKind::kMarriageAfterSpouseDeath);
  }
  j += "],\"related\":[";
  any = false;
  // The first dated event of `tags` (the first tag, else what stands in for
  // it) of another person.
  const auto related = [&](std::string_view role, std::size_t other,
                           std::initializer_list<std::string_view> tags) {
    const gedcom::Person& o = t.report.tree.people[other];
    for (const std::string_view tag : tags) {
      for (const gedcom::Event& e : t.report.tree.EventsOf(o)) {
        if (e.tag() != tag || e.date().empty())
          continue;
        if (any)
          j += ',';
        any = true;
        j += "{\"role\":";
        AppendJson(j, role);
        j += ",\"name\":";
        AppendJson(j, o.name);
        j += ",\"event\":";
        AppendJson(j, tag);
        j += ",\"date\":";
        AppendJson(j, e.date());
        AppendDays(j, "days", DaysOf(e.date()));
        j += '}';
        return;
      }
    }
  };
  const std::initializer_list<std::string_view> kBirth = {"BIRT", "CHR", "BAPM"};
  const std::initializer_list<std::string_view> kDeath = {"DEAT", "BURI", "CREM"};
  // A child's birth row whose problem is about a parent.
  const auto child_problem = [&](std::size_t child) {
    const auto at = std::lower_bound(t.person_of.begin(), t.person_of.end(), child);
    for (auto it = at; it != t.person_of.end() && *it == child; ++it) {
      if (AboutParents(t.report.rows[static_cast<std::size_t>(it - t.person_of.begin())].problems))
        return true;
    }
    return false;
  };
  for (const gedcom::Family& f : t.report.tree.families) {
    const bool child = std::find(f.children.begin(), f.children.end(), person) != f.children.end();
    if (child && parent_problem) {
      if (f.husband) {
        related("father", *f.husband, kBirth);
        related("father", *f.husband, kDeath);
      }
      if (f.wife) {
        related("mother", *f.wife, kBirth);
        related("mother", *f.wife, kDeath);
      }
    }
    if (f.husband == person || f.wife == person)
      for (const std::size_t c : f.children)
        if (child_problem(c))
          related("child", c, kBirth);
    // A marriage after the spouse's death: that death.
    if (spouse_problem && (f.husband == person || f.wife == person)) {
      const std::optional<std::size_t> spouse = f.husband == person ? f.wife : f.husband;
      if (spouse)
        related("spouse", *spouse, kDeath);
    }
  }
  j += "]}";
  return j;
}

}  // namespace
}  // namespace orvane::web

using namespace orvane;
using namespace orvane::web;

extern "C" {

// Reads and reckons a tree of `size` bytes at `data`, which the glue takes
// over and frees. Returns 0 for a tree, 2 for a file that is no tree
// (`orvane_tree_message` says why), 3 when the browser's memory ran out.
// The summary and the cells are then to be had; the downloads after
// `orvane_tree_render`.
EMSCRIPTEN_KEEPALIVE int orvane_tree_read(char* data, std::size_t size) {
  std::unique_ptr<char, decltype(&std::free)> bytes(data, &std::free);
  run.reset();
  message.clear();
  try {
    auto t = std::make_unique<TreeRun>();
    t->file = std::move(bytes);
    t->file_size = size;
    if (!Reckon(*t, std::string_view(data, size)))
      return 2;
    run = std::move(t);
    return 0;
  } catch (const std::bad_alloc&) {
    return 3;
  }
}

// The two downloads, as orvane-calc gedcom writes them, handed to the
// worker a piece at a time (`onTreePiece`), so that neither is ever whole
// in the core's memory; the file's bytes are let go. Returns 0, or 3 when
// the browser's memory ran out.
EMSCRIPTEN_KEEPALIVE int orvane_tree_render() {
  if (!run)
    return 3;
  constexpr std::size_t kPiece = std::size_t{4} << 20;
  std::string piece;
  const auto flush = [&](int which) {
    if (!piece.empty())
      OrvaneTreePiece(which, piece.data(), static_cast<double>(piece.size()));
    piece.clear();
  };
  try {
    piece.reserve(kPiece + 4096);
    piece = gedcom::CsvHeader(',');
    for (const gedcom::ReportRow& r : run->report.rows) {
      gedcom::AppendCsvRecord(r, ',', piece);
      if (piece.size() >= kPiece)
        flush(0);
    }
    flush(0);
    gedcom::WriteAnnotatedCopy(std::string_view(run->file.get(), run->file_size), run->report,
                               [&](std::string_view bytes) {
                                 piece += bytes;
                                 if (piece.size() >= kPiece)
                                   flush(1);
                               });
    flush(1);
    run->file.reset();
    return 0;
  } catch (const std::bad_alloc&) {
    return 3;
  }
}

EMSCRIPTEN_KEEPALIVE const char* orvane_tree_message() {
  return message.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* orvane_tree_summary() {
  returned = run ? SummaryJson(*run) : "{}";
  return returned.c_str();
}

// The cells: `orvane_tree_cells_size` bytes of UTF-8, and 8 × rows + 1
// offsets into them.
EMSCRIPTEN_KEEPALIVE const char* orvane_tree_cells() {
  return run ? run->cells.data() : "";
}
EMSCRIPTEN_KEEPALIVE std::size_t orvane_tree_cells_size() {
  return run ? run->cells.size() : 0;
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* orvane_tree_edges() {
  return run ? run->edges.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE std::size_t orvane_tree_edges_count() {
  return run ? run->edges.size() : 0;
}
// The cells are the page's once it has its copy.
EMSCRIPTEN_KEEPALIVE void orvane_tree_release_cells() {
  if (!run)
    return;
  std::string().swap(run->cells);
  std::vector<std::uint32_t>().swap(run->edges);
}

// A view of the rows (gedcom/report_view.h): sorted by `column` (-1 the
// first order), the other way round for `descending`, with the rows that
// hold `needle` in their id, name or problem and have a problem of kind
// `kind` (-1 any row, -2 no problem at all, -3 any problem). Returns the
// number of rows in it, which `orvane_tree_order_data` then lists; -1 when
// the memory ran out.
EMSCRIPTEN_KEEPALIVE int orvane_tree_order(int column, int descending, const char* needle,
                                           int kind) {
  if (!run)
    return 0;
  using Rows = gedcom::RowChoice::Rows;
  gedcom::RowChoice choice;
  run->none = kind >= static_cast<int>(gedcom::kProblemKinds) || kind < -3;
  if (kind == -2)
    choice.rows = Rows::kWithoutProblem;
  else if (kind == -3)
    choice.rows = Rows::kWithProblem;
  else if (kind >= 0 && !run->none)
    choice = {Rows::kOfKind, static_cast<gedcom::ProblemKind>(kind)};
  try {
    run->view->Sort(column, descending != 0);
    run->view->Filter(needle, choice);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return run->none ? 0 : static_cast<int>(run->view->Order().size());
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* orvane_tree_order_data() {
  return run && !run->none ? run->view->Order().data() : nullptr;
}

// The life of the person of a row, as JSON.
EMSCRIPTEN_KEEPALIVE const char* orvane_tree_life(int row) {
  if (!run || row < 0 || static_cast<std::size_t>(row) >= run->report.rows.size())
    returned = "null";
  else
    returned = LifeJson(*run, static_cast<std::size_t>(row));
  return returned.c_str();
}

}  // extern "C"

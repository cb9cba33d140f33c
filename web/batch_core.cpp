// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The page's batch: the batch library over a file that the page's worker
// reads a slice at a time as the library asks for bytes, its output handed
// back a block at a time, so that neither is ever whole in memory here. The
// page hands over the regional key values, its date-order choice, the
// checked mode button and the columns the user chose; it gets back the
// report as values (JSON), which it words itself.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch.h"
#include "batch/csv.h"
#include "batch/errors.h"
#include "batch/input_error.h"
#include "batch/modes.h"
#include "reckoning/conversions.h"
#include "reckoning/regional_settings.h"
#include "web/page_fields.h"

// clang-format off
// Reads up to `size` bytes of the file into `buffer`: the count read, 0 at
// its end, -1 when the file cannot be read (`Module.orvaneBatchReadError`
// then says why).
EM_JS(int, OrvaneBatchRead, (char* buffer, int size), {
  return Module["orvaneBatchRead"](buffer, size);
});
EM_JS(char*, OrvaneBatchReadError, (), {
  const text = String(Module["orvaneBatchReadError"] || "");
  const size = lengthBytesUTF8(text) + 1;
  const at = _malloc(size);
  if (at) stringToUTF8(text, at, size);
  return at;
});
// Hands `size` bytes of the output at `data` on.
EM_JS(void, OrvaneBatchWrite, (const char* data, int size), {
  Module["orvaneBatchWrite"](data, size);
});
// clang-format on

namespace orvane::web {
namespace {

constexpr std::size_t kMostRead = std::size_t{1} << 20;

// The file, as the worker hands it over.
class FileSource final : public batch::ByteSource {
 public:
  std::size_t Read(char* buffer, std::size_t size) override {
    const int n = OrvaneBatchRead(buffer, static_cast<int>(std::min(size, kMostRead)));
    if (n < 0) {
      std::string reason;
      if (char* text = OrvaneBatchReadError()) {
        reason = text;
        std::free(text);
      }
      throw batch::FileError(batch::FileError::Action::kRead, "", reason);
    }
    return static_cast<std::size_t>(n);
  }
};

// The output, handed on as it comes.
class BlockSink final : public batch::ByteSink {
 public:
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const std::size_t n = std::min(bytes.size(), kMostRead);
      OrvaneBatchWrite(bytes.data(), static_cast<int>(n));
      bytes.remove_prefix(n);
    }
  }
};

// The short date formats of the page's date-order choice (0: the browser's
// own): only the order of their fields counts.
constexpr std::string_view kOrderFormats[] = {"", "m/d/yyyy", "d/m/yyyy", "yyyy/m/d"};

TFormatSettings SettingsFor(const char* s_date, const char* s_short_date, int order) {
  RegionalKeys keys;
  if (*s_date)
    keys.sDate = s_date;
  if (*s_short_date)
    keys.sShortDate = s_short_date;
  TFormatSettings settings = SettingsFromKeys(keys);
  if (order > 0 && order < static_cast<int>(std::size(kOrderFormats)))
    settings.ShortDateFormat = kOrderFormats[order];
  return settings;
}

std::optional<batch::Mode> ModeFor(int mode) {
  switch (mode) {
    case kModeAge:
      return batch::Mode::kAge;
    case kModeBirth:
      return batch::Mode::kBirth;
    case kModeEvent:
      return batch::Mode::kEvent;
    default:
      return std::nullopt;
  }
}

// The columns the user chose: a field's number (`batch::Column`), U+001F,
// a header, U+001F, and so on.
void TakeColumns(std::string_view text, batch::Request& request) {
  while (!text.empty()) {
    const std::size_t a = text.find('\x1f');
    if (a == std::string_view::npos)
      return;
    const std::size_t b = text.find('\x1f', a + 1);
    const std::string_view field = text.substr(0, a);
    const std::string_view header =
        text.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
    if (field.size() == 1 && field[0] >= '0' &&
        static_cast<std::size_t>(field[0] - '0') < batch::kColumnCount)
      request.headers[static_cast<std::size_t>(field[0] - '0')] = std::string(header);
    text = b == std::string_view::npos ? std::string_view() : text.substr(b + 1);
  }
}

class Json {
 public:
  std::string text;

  Json& Key(std::string_view key) {
    Comma();
    Quoted(key);
    text += ':';
    fresh_ = true;
    return *this;
  }
  Json& Number(std::uint64_t n) {
    Comma();
    text += std::to_string(n);
    return *this;
  }
  Json& Bool(bool b) {
    Comma();
    text += b ? "true" : "false";
    return *this;
  }
  Json& Null() {
    Comma();
    text += "null";
    return *this;
  }
  Json& String(std::string_view s) {
    Comma();
    Quoted(s);
    return *this;
  }
  Json& Open(char c) {
    Comma();
    text += c;
    fresh_ = true;
    return *this;
  }
  Json& Close(char c) {
    text += c;
    fresh_ = false;
    return *this;
  }

 private:
  void Quoted(std::string_view s) {
    text += '"';
    for (const char c : s) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        text += '\\';
        text += c;
      } else if (u < 0x20) {
        constexpr char kHex[] = "0123456789abcdef";
        text += "\\u00";
        text += kHex[u >> 4];
        text += kHex[u & 15];
      } else {
        text += c;
      }
    }
    text += '"';
  }
  void Comma() {
    if (!fresh_ && !text.empty())
      text += ',';
    fresh_ = false;
  }
  bool fresh_ = true;
};

// The names of the problems, as the page's script knows them.
constexpr std::string_view kProblemNames[] = {
    "empty",         "notText",    "loneCr",          "noClosingQuote", "textAfterQuote", "tooLong",
    "tooLongQuoted", "fieldCount", "duplicateColumn", "missingColumns", "noModeColumn",   "changed",
};
static_assert(std::size(kProblemNames) == batch::kInputProblemTexts.size());

template <class List, class Each>
void Array(Json& json, const List& list, Each each) {
  json.Open('[');
  for (const auto& item : list)
    each(item);
  json.Close(']');
}

std::string ReportJson(const batch::Report& r) {
  Json j;
  j.Open('{');
  j.Key("complete").Bool(r.Complete());
  j.Key("rows").Number(r.rows);
  j.Key("failed").Number(r.failed);
  j.Key("twoDigitRows").Number(r.two_digit_rows);
  j.Key("firstTwoDigit");
  Array(j, r.first_two_digit, [&](const batch::TwoDigitYearRow& row) {
    j.Open('{');
    j.Key("line").Number(row.line);
    j.Key("text").String(row.text);
    j.Key("year").Number(static_cast<std::uint64_t>(row.year));
    j.Close('}');
  });
  j.Key("error");
  if (r.input_error) {
    const batch::InputError& e = *r.input_error;
    j.Open('{');
    j.Key("problem").String(kProblemNames[static_cast<std::size_t>(e.problem)]);
    j.Key("line").Number(e.line);
    // Whether the problem is one of a quoted field that runs on to the end
    // of what was read: a piece of the file cut inside a record ends so.
    j.Key("runsToEnd")
        .Bool(e.problem == batch::InputProblem::kNoClosingQuote ||
              e.problem == batch::InputProblem::kTooLongQuoted);
    j.Key("limit").Number(e.limit);
    j.Key("count").Number(e.count);
    j.Key("headerCount").Number(e.header_count);
    const auto strings = [&](const std::vector<std::string>& list) {
      Array(j, list, [&](const std::string& s) { j.String(s); });
    };
    const auto columns = [&](const std::vector<batch::Column>& list) {
      Array(j, list, [&](batch::Column c) { j.Number(c); });
    };
    j.Key("names");
    strings(e.names);
    j.Key("namedFields");
    columns(e.named_fields);
    j.Key("dates");
    columns(e.dates);
    j.Key("mode");
    if (e.mode)
      j.Number(static_cast<std::uint64_t>(*e.mode) + kModeAge);
    else
      j.Null();
    j.Key("header");
    strings(e.header);
    j.Key("headerSize").Number(e.header_size);
    j.Close('}');
  } else {
    j.Null();
  }
  j.Key("readError");
  if (r.read_error)
    j.String(r.read_error->reason());
  else
    j.Null();
  j.Key("writeError");
  if (r.write_error)
    j.String(r.write_error->what());
  else
    j.Null();
  j.Key("outOfMemory").Bool(r.out_of_memory);
  j.Close('}');
  return std::move(j.text);
}

std::string report;
int header_lines = 0;

}  // namespace
}  // namespace orvane::web

using namespace orvane;
using namespace orvane::web;

extern "C" {

// A batch over the file the worker hands over, in the regional settings of
// the key values given ("sDate", "sShortDate"; empty for a missing key) with
// the order of `order` (0 the browser's, 1 month first, 2 day first, 3 year
// first), the mode of the checked mode button (`Mode`) for a file without a
// mode column, and the columns the user chose (see `TakeColumns`). Returns
// the exit status of orvane-calc batch: 0 every row answered, 1 some rows
// failed, 2 no result; `orvane_batch_report` tells the rest.
EMSCRIPTEN_KEEPALIVE int orvane_batch_run(const char* s_date, const char* s_short_date, int order,
                                          int mode, const char* columns) {
  batch::Report result;
  try {
    report.clear();
    batch::Request request;
    request.mode = ModeFor(mode);
    request.mode_column_first = true;
    request.settings = SettingsFor(s_date, s_short_date, order);
    TakeColumns(columns, request);
    request.jobs = 1;  // a worker is one thread; the page shares a file among workers
    FileSource source;
    BlockSink sink;
    result = batch::Reckon(request, source, sink);
  } catch (const batch::FileError& e) {
    result.read_error = e;
  } catch (const std::bad_alloc&) {
    result.out_of_memory = true;
  }
  try {
    report = ReportJson(result);
  } catch (const std::bad_alloc&) {
    report = "{\"complete\":false,\"outOfMemory\":true}";
  }
  if (!result.Complete())
    return 2;
  return result.failed > 0 ? 1 : 0;
}

// 31 December 1990 as a date of the file is written under the settings of
// `orvane_batch_run` ("12/31/1990"), for the page's date-order choice.
EMSCRIPTEN_KEEPALIVE const char* orvane_batch_order_example(const char* s_date,
                                                            const char* s_short_date, int order) {
  const TFormatSettings settings = SettingsFor(s_date, s_short_date, order);
  const std::string s(1, settings.DateSeparator);
  switch (DateOrderOf(settings.ShortDateFormat)) {
    case DateOrder::MonthDayYear:
      report = "12" + s + "31" + s + "1990";
      break;
    case DateOrder::DayMonthYear:
      report = "31" + s + "12" + s + "1990";
      break;
    case DateOrder::YearMonthDay:
      report = "1990" + s + "12" + s + "31";
      break;
  }
  return report.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* orvane_batch_report() {
  return report.c_str();
}

// Where the file's header ends (after its line end, and whatever blank
// lines and byte-order mark stand before it), or -1 when the file cannot be
// cut into pieces after it: a header that cannot be read, or text other than
// UTF-8. `orvane_batch_header_lines` is then the number of lines it takes.
EMSCRIPTEN_KEEPALIVE int orvane_batch_header_end() {
  header_lines = 0;
  try {
    FileSource source;
    batch::CsvReader reader(source, std::nullopt);
    // UTF-16 text stops this reader at its first NUL byte.
    if (!reader.Next())
      return -1;
    header_lines = static_cast<int>(reader.NextLine() - 1);
    return static_cast<int>(reader.Consumed());
  } catch (const std::exception&) {
    return -1;
  }
}

EMSCRIPTEN_KEEPALIVE int orvane_batch_header_lines() {
  return header_lines;
}

}  // extern "C"

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/batch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "batch/parallel.h"
#include "batch/platform.h"
#include "gedcom/cores.h"
#include "gedcom/encoding.h"
#include "reckoning/update_command.h"

namespace orvane::batch {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The first bytes of a source, read to see how it is encoded, and then the
// rest of it: the same bytes at the same offsets as the source itself.
class StartedSource final : public ByteSource {
 public:
  StartedSource(ByteSource& source, std::string first)
      : source_(source), first_(std::move(first)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    if (pos_ < first_.size()) {
      const std::size_t n = first_.copy(buffer, size, pos_);
      pos_ += n;
      return n;
    }
    return source_.Read(buffer, size);
  }
  PositionedSource* Positioned() override { return source_.Positioned(); }
  bool Unchanged() override { return source_.Unchanged(); }

 private:
  ByteSource& source_;
  std::string first_;
  std::size_t pos_ = 0;
};

// UTF-16 text handed out as UTF-8, with UTF-8's byte-order mark first, as
// the GEDCOM reader decodes it.
class Utf16Source final : public ByteSource {
 public:
  Utf16Source(ByteSource& source, bool big_endian, std::string_view after_mark)
      : source_(source), decoder_(big_endian), text_(kByteOrderMark) {
    decoder_.Decode(after_mark, text_);
  }
  std::size_t Read(char* buffer, std::size_t size) override {
    while (pos_ == text_.size() && !at_end_) {
      text_.clear();
      pos_ = 0;
      block_.resize(std::size_t{1} << 20);
      const std::size_t got = source_.Read(block_.data(), block_.size());
      if (got == 0) {
        decoder_.Finish(text_);
        at_end_ = true;
      } else {
        decoder_.Decode(std::string_view(block_.data(), got), text_);
      }
    }
    const std::size_t n = text_.copy(buffer, size, pos_);
    pos_ += n;
    return n;
  }
  bool Unchanged() override { return source_.Unchanged(); }

 private:
  ByteSource& source_;
  gedcom::Utf16Decoder decoder_;
  std::string text_;
  std::size_t pos_ = 0;
  ByteBuffer block_;
  bool at_end_ = false;
};

// Up to `size` bytes from the start of `source`: fewer only at its end.
std::string ReadStart(ByteSource& source, std::size_t size) {
  std::string start(size, '\0');
  std::size_t have = 0;
  while (have < size) {
    const std::size_t got = source.Read(start.data() + have, size - have);
    if (got == 0)
      break;
    have += got;
  }
  start.resize(have);
  return start;
}

void NoteFileError(Report& report, const FileError& e) {
  if (e.action() == FileError::Action::kRead) {
    if (!report.read_error)
      report.read_error = e;
  } else if (!report.write_error) {
    report.write_error = e;
  }
}

void CopyTally(const RowTally& tally, Report& report) {
  report.rows = tally.rows;
  report.failed = tally.failed;
  report.two_digit_rows = tally.two_digit_rows;
  report.first_two_digit = tally.first_two_digit;
}

}  // namespace

ColumnPlaces MapColumns(const CsvReader& header, const Request& request) {
  const auto header_error = [&header](InputProblem problem) {
    InputError error(problem);
    error.header_size = header.FieldCount();
    const std::size_t kept = std::min(header.FieldCount(), InputError::kHeaderNamesKept);
    for (std::size_t i = 0; i < kept; ++i)
      error.header.emplace_back(header.Field(i));
    return error;
  };
  ColumnPlaces at;
  InputError missing = header_error(InputProblem::kMissingColumns);
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    const std::optional<std::string>& asked = request.headers[c];
    const std::string_view name = TrimBlanks(asked ? *asked : kColumnNames[c]);
    for (std::size_t i = 0; i < header.FieldCount(); ++i) {
      if (!SameName(TrimBlanks(header.Field(i)), name))
        continue;
      if (at[c]) {
        InputError error(InputProblem::kDuplicateColumn);
        error.names.emplace_back(name);
        throw EInputError(std::move(error));
      }
      at[c] = i;
    }
    if (!at[c] && asked) {
      missing.names.emplace_back(name);
      missing.named_fields.push_back(static_cast<Column>(c));
    }
  }
  const bool rows_own_mode = !request.mode || (request.mode_column_first && at[kMode]);
  if (rows_own_mode && !at[kMode] && !request.headers[kMode])
    throw EInputError(header_error(InputProblem::kNoModeColumn));
  if (!rows_own_mode) {
    // A date that every row needs and no column gives would fail every row.
    const Mode mode = *request.mode;
    const Column needed[2] = {mode == Mode::kEvent ? kBirth : kEvent,
                              mode == Mode::kAge ? kBirth : kColumnCount};
    for (const Column c : needed) {
      if (c != kColumnCount && !at[c] && !request.headers[c])
        missing.dates.push_back(c);
    }
    std::sort(missing.dates.begin(), missing.dates.end());
    if (!missing.dates.empty())
      missing.mode = mode;
  }
  if (!missing.names.empty() || !missing.dates.empty())
    throw EInputError(std::move(missing));
  if (!rows_own_mode)
    at[kMode].reset();
  return at;
}

Report Reckon(const Request& request, ByteSource& input, ByteSink& output) {
  Report report;
  RowTally tally;
  std::optional<CsvWriter> writer;
  try {
    RowPlan plan;
    plan.settings = request.settings;
    plan.empty_date = EmptyDateText(plan.settings);
    // The current year of two-number dates is that of the day the batch
    // starts, for every row and every thread.
    const FixedClock today(request.clock ? request.clock->Today() : SystemClock().Today());
    plan.today = &today;
    plan.gedcom = request.gedcom;

    // UTF-16 text, known by its byte-order mark, is read as UTF-8.
    std::string start = ReadStart(input, 2);
    std::optional<StartedSource> started;
    std::optional<Utf16Source> utf16;
    ByteSource* source = nullptr;
    if (start == "\xFF\xFE" || start == "\xFE\xFF") {
      report.encoding = start[0] == '\xFE' ? Encoding::kUtf16Be : Encoding::kUtf16Le;
      source = &utf16.emplace(input, report.encoding == Encoding::kUtf16Be, std::string_view());
    } else {
      source = &started.emplace(input, std::move(start));
    }

    CsvReader::Limits limits;
    limits.max_record = request.max_record;
    CsvReader reader(*source, request.delimiter, limits);
    if (!reader.Next()) {
      InputError error(InputProblem::kEmpty);
      error.line = 1;
      throw EInputError(std::move(error));
    }
    report.delimiter = reader.Delimiter();
    report.byte_order_mark = reader.HadByteOrderMark();
    plan.at = MapColumns(reader, request);
    plan.columns = reader.FieldCount();
    plan.mode = plan.at[kMode] ? UpdateMode::kNone : UpdateModeOf(*request.mode);

    writer.emplace(output, reader.Delimiter(),
                   reader.LineEnd().empty() ? std::string_view("\n") : reader.LineEnd());
    // Each row comes out as it went in, the byte-order mark too.
    if (reader.HadByteOrderMark())
      writer->Raw(kByteOrderMark);
    writer->Raw(reader.Raw());
    writer->Field("answer");
    writer->Field("error");
    writer->EndRecord();

    const unsigned jobs = request.jobs ? request.jobs : gedcom::UsableCores();
    PositionedSource* const positioned = utf16 ? nullptr : source->Positioned();
    bool parallel_done = false;
    if (jobs > 1 && positioned && reader.FieldCount() <= kMostFieldsInParallel) {
      ParallelOptions parallel;
      parallel.threads = jobs;
      if (request.chunk_bytes > 0) {
        parallel.chunk_bytes = request.chunk_bytes;
        parallel.chunk_output_bytes = 4 * request.chunk_bytes;
      }
      parallel.max_record = limits.max_record;
      // The workers read their own stretches of the input, from where the
      // header's reading ended.
      parallel_done = ReckonRowsInParallel(*positioned, reader.Consumed(), positioned->Size(),
                                           reader.NextLine(), reader.Delimiter(), plan, output,
                                           *writer, tally, parallel);
    }
    if (!parallel_done) {  // one thread, or no other thread could be started
      RowReckoner rows(plan);
      while (reader.Next())
        rows.Row(reader, *writer, tally);
    }
    writer->Flush();
  } catch (const EInputError& e) {
    report.input_error = e.error();
    // The rows before the bad record go to the sink, whichever way they
    // were read.
    try {
      if (writer)
        writer->Flush();
    } catch (const FileError& write) {
      NoteFileError(report, write);
    }
  } catch (const FileError& e) {
    NoteFileError(report, e);
  } catch (const std::bad_alloc&) {
    report.out_of_memory = true;
  }
  // Rows read from an input that changed as it was read may be of two
  // files, or cut short: none of them counts.
  try {
    if (!report.read_error && !input.Unchanged()) {
      report.input_error = InputError(InputProblem::kChanged);
    }
  } catch (const FileError& e) {
    NoteFileError(report, e);
  }
  CopyTally(tally, report);
  return report;
}

}  // namespace orvane::batch

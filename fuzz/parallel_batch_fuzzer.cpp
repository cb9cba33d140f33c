// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The rows of a batch reckoned on several threads against one, on arbitrary
// bytes after a header.
//
// Input: the first byte chooses the chunk size (1 to 64 bytes); the rest is
// the input after the header "event,days" (comma-delimited). Checked: the
// output, the tally of rows, failures and two-digit years, and the message
// of the error that ends the reading (with its line) are the same on four
// threads as on one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "batch/csv.h"
#include "batch/parallel.h"
#include "batch/rows.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace chr = std::chrono;
using namespace orvane::batch;

const orvane::FixedClock kToday{chr::year{2026} / 12 / 22};

class TextSink final : public ByteSink {
 public:
  std::string text;
  void Write(std::string_view bytes) override { text.append(bytes); }
};

std::string Describe(const std::string& out, const RowTally& t, const std::string& error) {
  std::string all = out + "\n--\nrows " + std::to_string(t.rows) + " failed " +
                    std::to_string(t.failed) + " two-digit " + std::to_string(t.two_digit_rows);
  for (const TwoDigitYearRow& row : t.first_two_digit)
    all += " [" + std::to_string(row.line) + " " + row.text + " " + std::to_string(row.year) + "]";
  return all + "\nerror " + error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::size_t chunk = 1 + data[0] % 64;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);

  RowPlan plan;
  plan.mode = orvane::UpdateMode::kBirth;
  plan.at[kEvent] = 0;
  plan.at[kDays] = 1;
  plan.columns = 2;
  plan.today = &kToday;
  plan.empty_date = "  /  /    ";
  constexpr std::size_t kMaxRecord = 200;

  // One thread: the reader straight through.
  TextSink one_sink;
  RowTally one_tally;
  std::string one_error;
  {
    TextSource source{std::string(body)};
    CsvReader reader = CsvReader::ForBody(source, ',', {7, kMaxRecord});
    reader.SetNextLine(2);
    CsvWriter writer(one_sink, ',', "\n");
    RowReckoner rows(plan);
    try {
      while (reader.Next())
        rows.Row(reader, writer, one_tally);
    } catch (const EInputError& e) {
      one_error = e.what();
    }
    writer.Flush();
  }

  // Four threads over small chunks.
  TextSink many_sink;
  RowTally many_tally;
  std::string many_error;
  {
    TextSource source{std::string(body)};
    CsvWriter writer(many_sink, ',', "\n");
    ParallelOptions options;
    options.threads = 4;
    options.chunk_bytes = chunk;
    options.chunk_output_bytes = 4 * chunk;
    options.max_record = kMaxRecord;
    try {
      ReckonRowsInParallel(source, 0, source.Size(), 2, ',', plan, many_sink, writer, many_tally,
                           options);
    } catch (const EInputError& e) {
      many_error = e.what();
    }
    writer.Flush();
  }

  const std::string one = Describe(one_sink.text, one_tally, one_error);
  const std::string many = Describe(many_sink.text, many_tally, many_error);
  if (one != many) {
    orvane::fuzz::Fail(__FILE__, __LINE__, "the same batch on four threads as on one",
                       "one:\n" + orvane::fuzz::Escaped(one) + "\nfour (chunks of " +
                           std::to_string(chunk) + "):\n" + orvane::fuzz::Escaped(many));
  }
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/rows.h"

#include <utility>

#include "batch/gedcom_answer.h"
#include "batch/modes.h"

namespace orvane::batch {
namespace {

// Empty, or only blanks.
bool IsBlank(std::string_view text) {
  for (const char c : text) {
    if (c != ' ' && c != '\t')
      return false;
  }
  // Empty text gets here too, and counts as blank.
  return true;
}

}  // namespace

void RowTally::Add(const RowTally& later, std::uint64_t first_line) {
  rows += later.rows;
  failed += later.failed;
  two_digit_rows += later.two_digit_rows;
  for (const TwoDigitYearRow& row : later.first_two_digit) {
    if (first_two_digit.size() == kTwoDigitRowsNamed)
      break;
    first_two_digit.push_back({row.line + first_line - 1, row.text, row.year});
  }
}

RowReckoner::RowReckoner(const RowPlan& plan) : plan_(plan) {
  // kMode comes after the five value fields in Column, so the loop covers just those; birth and
  // event, up to kEvent, are the dates. The start texts are views into the plan, which must
  // outlive this object.
  for (std::size_t c = 0; c < kMode; ++c) {
    start_text_[c] = c <= kEvent ? std::string_view(plan.empty_date) : kEmptyCountText;
    if (plan.at[c])
      reads_[read_count_++] = {c, *plan.at[c]};
  }
}

void RowReckoner::Row(const CsvReader& reader, CsvWriter& writer, RowTally& tally) {
  // Checked before anything is counted or written, so a record of the wrong width leaves no trace
  // in the output or the tally.
  if (reader.FieldCount() != plan_.columns) {
    InputError error(InputProblem::kFieldCount);
    error.line = reader.Line();
    error.count = reader.FieldCount();
    error.header_count = plan_.columns;
    throw EInputError(std::move(error));
  }
  ++tally.rows;
  writer.Record(reader.Raw());

  std::optional<UpdateMode> mode = plan_.mode;
  // The plan leaves the mode to each row, and must then have a place for the mode column, which is
  // read without a check.
  if (mode == UpdateMode::kNone) {
    const std::string_view text = reader.Field(*plan_.at[kMode]);
    const std::optional<Mode> row_mode = RowMode(text);
    if (row_mode)
      mode = UpdateModeOf(*row_mode);
    if (!row_mode) {
      ++tally.failed;
      message_.assign("'")
          .append(text)
          .append("' is not a mode (")
          .append(ModeChoices())
          .append(")");
      EndShownMessage(message_);
      // A bad mode fails this row alone: it is written with an empty answer and the message, and
      // the batch goes on.
      Finish(writer, {}, message_);
      return;
    }
  }
  // Each field's cell, or its start text when there is no such column or
  // the cell is blank: a blank cell holds the start text, as a missing
  // column does.
  std::array<std::string_view, kMode> texts = start_text_;
  for (std::size_t r = 0; r < read_count_; ++r) {
    const std::string_view text = reader.Field(reads_[r].column);
    // The first character is tested before the scan, so an ordinary cell costs one look. A cell
    // with text keeps the blanks around it.
    if (!text.empty() && !((text[0] == ' ' || text[0] == '\t') && IsBlank(text)))
      texts[reads_[r].field] = text;
  }
  const UpdateFields fields{texts[kBirth], texts[kEvent], texts[kYears], texts[kMonths],
                            texts[kDays]};
  const UpdateOutcome outcome = RunUpdateCommand(*mode, fields, plan_.settings, *plan_.today);
  // Done before the outcome is looked at, so a row that fails can count here as well. A row counts
  // once, and is listed with the first of its years.
  if (!outcome.TwoDigitYears().empty()) {
    ++tally.two_digit_rows;
    if (tally.first_two_digit.size() < RowTally::kTwoDigitRowsNamed) {
      const TwoDigitYear& first = outcome.TwoDigitYears().front();
      tally.first_two_digit.push_back({reader.Line(), std::string(first.text), first.year});
    }
  }

  if (outcome.ok() && !plan_.gedcom) {
    // An answer text holds letters, digits and spaces only.
    char answer[kMaxAnswerText];
    const char* const end = WriteAnswerText(outcome.result, answer);
    writer.PlainField(std::string_view(answer, static_cast<std::size_t>(end - answer)));
    // The empty error field keeps the row as wide as one that failed.
    writer.PlainField({});
    writer.EndRecord();
    return;
  }
  message_.clear();
  if (outcome.ok()) {
    // A reckoning that succeeded still fails the row when its result cannot be put in GEDCOM form.
    if (const std::optional<std::string> value = GedcomAnswer(outcome.result)) {
      Finish(writer, *value, {});
      return;
    }
    message_.append(kNoGedcomForBirthAfterEvent);  // has no GEDCOM form
  } else {
    AppendShownMessage(*outcome.error, message_);
  }
  ++tally.failed;
  Finish(writer, {}, message_);
}

void RowReckoner::Finish(CsvWriter& writer, std::string_view answer, std::string_view error) {
  writer.Field(answer);
  writer.Field(error);
  writer.EndRecord();
}

}  // namespace orvane::batch

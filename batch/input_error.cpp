// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/input_error.h"

#include <utility>

namespace orvane::batch {
namespace {

// `text` with each "{key}" replaced by the value `value` gives for it.
template <class Value>
std::string Fill(std::string_view text, Value&& value) {
  // Each round copies the text before a "{", appends the value for the key and drops everything
  // through the "}". Values go straight to `out` and are not scanned again, so a column name that
  // holds a brace comes out as it is. Every "{" in a template needs its "}", since the loop
  // advances by the place of the closing one.
  std::string out;
  for (;;) {
    const std::size_t open = text.find('{');
    if (open == std::string_view::npos)
      break;
    const std::size_t close = text.find('}', open);
    out.append(text.substr(0, open));
    out.append(value(text.substr(open + 1, close - open - 1)));
    text.remove_prefix(close + 1);
  }
  return out.append(text);
}

std::string Fields(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " field" : " fields");
}

// A header name as a message shows it: at most kHeaderNameShown bytes, cut
// before a UTF-8 character rather than inside one.
std::string Shown(std::string_view name) {
  if (name.size() <= kHeaderNameShown)
    return std::string(name);
  // name[cut] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx) the cut
  // moves back to the character's lead byte: with a two-byte character at bytes 39 and 40, the cut
  // goes from 40 to 39 and drops it whole.
  std::size_t cut = kHeaderNameShown;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
    --cut;
  return std::string(name.substr(0, cut)) + "...";
}

std::string HeaderText(const InputError& e) {
  std::string text;
  const std::size_t shown = std::min(e.header.size(), kHeaderNamesShown);
  for (std::size_t i = 0; i < shown; ++i)
    text.append(i ? ", '" : "'").append(Shown(e.header[i])).append("'");
  // Counted from `header_size`, not from `header`, which keeps only the first names of a wide
  // header: 1200 columns with 10 shown give " and 1190 more".
  if (e.header_size > shown)
    text.append(" and ").append(std::to_string(e.header_size - shown)).append(" more");
  return text;
}

}  // namespace

std::string QuotedList(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0)
      text += i + 1 == names.size() ? " and " : ", ";
    text.append("'").append(Shown(names[i])).append("'");
  }
  return text;
}

std::string DatesText(const std::vector<Column>& dates) {
  std::string text;
  for (std::size_t i = 0; i < dates.size(); ++i) {
    if (i > 0)
      text += i + 1 == dates.size() ? " and " : ", ";
    text += kColumnNames[dates[i]];
  }
  return text + (dates.size() == 1 ? " date" : " dates");
}

std::string InputProblemText(const InputError& e) {
  const auto value = [&e](std::string_view key) -> std::string {
    if (key == "limit")
      return std::to_string(e.limit);
    if (key == "count")
      return Fields(e.count);
    if (key == "header_count")
      return Fields(e.header_count);
    if (key == "name")
      return e.names.empty() ? std::string() : Shown(e.names.front());
    return {};
  };
  // The enum value is the index into the table, so both must keep the same order. kMissingColumns
  // has an empty entry there and is put together below from one or both of its own texts.
  if (e.problem != InputProblem::kMissingColumns)
    return Fill(kInputProblemTexts[static_cast<std::size_t>(e.problem)], value);
  std::string text;
  if (!e.names.empty()) {
    text = Fill(kNoColumnNamedText, [&e](std::string_view key) -> std::string {
      if (key == "column")
        return e.names.size() == 1 ? "column" : "columns";
      // The only other key in this template is "{name}", which takes the whole quoted list.
      return QuotedList(e.names);
    });
  }
  if (!e.dates.empty()) {
    if (!text.empty())
      text += "; ";
    text += Fill(kDatesMissingText, [&e](std::string_view key) -> std::string {
      if (key == "mode")
        return e.mode ? std::string(ModeName(*e.mode)) : std::string();
      if (key == "dates")
        return DatesText(e.dates);
      if (key == "it")
        return e.dates.size() == 1 ? "it" : "them";
      // What remains is "{header}", the names a user can choose from.
      return HeaderText(e);
    });
  }
  return text;
}

std::string InputErrorText(const InputError& e) {
  const std::string problem = InputProblemText(e);
  return e.line == 0 ? problem : "line " + std::to_string(e.line) + ": " + problem;
}

// The base takes its message from `error` before the member initialiser moves it away.
EInputError::EInputError(InputError error)
    : Exception(InputErrorText(error)), error_(std::move(error)) {}

}  // namespace orvane::batch

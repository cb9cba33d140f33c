// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// GEDCOM date and age values on arbitrary text.
//
// Input: the whole input is the value.
//
// Checked: a reckoned date allows real days, its first no later than its
// last; each day written back as a GEDCOM date reads as that same day; an
// age's youngest is no older than its oldest.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "gedcom/date_value.h"

using namespace orvane::gedcom;
using orvane::fuzz::Escaped;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const DateValue date = ParseDate(text);
  if (date.status == DateValue::Status::kReckoned) {
    FUZZ_CHECK(date.span.first || date.span.last, Escaped(text));
    if (date.span.first && date.span.last)
      FUZZ_CHECK(date.span.first->serial <= date.span.last->serial, Escaped(text));
    for (const auto& end : {date.span.first, date.span.last}) {
      if (!end)
        continue;
      const auto again =
          MakeDay(end->calendar, end->written.year, end->written.month, end->written.day);
      FUZZ_CHECK(again && again->serial == end->serial, Escaped(text));
      for (const bool version7 : {false, true}) {
        const DateValue back = ParseDate(FormatDay(*end, version7));
        FUZZ_CHECK(back.status == DateValue::Status::kReckoned && back.OneDay() &&
                       back.span.first->serial == end->serial,
                   Escaped(text));
      }
    }
  }
  const AgeValue age = ParseAge(text);
  if (age.status == AgeValue::Status::kRead) {
    FUZZ_CHECK(age.youngest || age.oldest, Escaped(text));
    if (age.youngest && age.oldest)
      FUZZ_CHECK(*age.youngest <= *age.oldest, Escaped(text));
  }
  return 0;
}

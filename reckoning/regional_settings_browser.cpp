// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The regional settings in a browser: the parts of the short date that the
// browser's own locale writes (`Intl.DateTimeFormat` with a numeric year and
// two-digit month and day), handed over as plain records.
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "reckoning/regional_settings.h"

namespace {

// The parts of 22 November 2001 in the browser's locale: a day above 12 and
// a four-digit year, so that none of the three can pass for another.
// clang-format off
EM_JS(char*, OrvaneBrowserDateParts, (), {
  const unit = String.fromCharCode(31);
  const end = String.fromCharCode(30);
  let records = "";
  try {
    const format = new Intl.DateTimeFormat(undefined, {year: "numeric", month: "2-digit", day: "2-digit"});
    for (const part of format.formatToParts(new Date(2001, 10, 22)))
      records += part.type + unit + part.value + end;
  } catch (e) {
    records = "";
  }
  return allocateUTF8(records);
});
// clang-format on

}  // namespace

namespace orvane {

RegionalKeys ReadSystemRegionalKeys() {
  const std::unique_ptr<char, decltype(&std::free)> records(OrvaneBrowserDateParts(), &std::free);
  if (!records)
    return {};
  const std::vector<DatePart> parts = DatePartsFromRecords(records.get());
  return KeysFromDateParts(parts);
}

}  // namespace orvane

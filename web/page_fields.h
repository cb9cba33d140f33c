// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The page's five masked entry fields, made by the form as the main window's
// are, and the numbers by which the page's script names fields, modes and
// what the Update command did.
#pragma once

#include <string_view>
#include <vector>

#include "form/form.h"
#include "form/mask_model.h"
#include "reckoning/conversions.h"

namespace orvane::web {

// The fields in the order of the window's tab order (form::Field).
enum FieldIndex : int { kBirth, kEvent, kYears, kMonths, kDays, kFieldCount };
static_assert(kFieldCount == form::kFieldCount);

// The checked mode button.
enum Mode : int { kModeNone, kModeAge, kModeBirth, kModeEvent };

// What one run of the Update command did to the answer box.
enum UpdateDone : int {
  kAnswerSet = 1,       // its text was set (to `orvane_answer`)
  kAnswerSelected = 2,  // its whole text was selected
  kAnswerCopied = 4,    // its selection was copied to the clipboard
  kUpdateFailed = 8,    // an error ended the command; nothing else happened
};

// `Birth`, `Event`, `Years`, `Months` and `Days` as the form makes them, with
// their start texts, in the regional settings.
inline std::vector<MaskModel> MakeFields(const TFormatSettings& settings) {
  std::vector<MaskModel> fields;
  fields.reserve(kFieldCount);
  for (const form::Field f : form::kFields)
    fields.push_back(form::MakeField(f, settings));
  return fields;
}

}  // namespace orvane::web

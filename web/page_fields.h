// The page's five masked entry fields, made as the main window makes them,
// and the numbers by which the page's script names fields, modes and what the
// Update command did.
#pragma once

#include <string_view>
#include <vector>

#include "reckoning/conversions.h"
#include "windows/mask_model.h"

namespace orvane::web {

// The fields in the order of the window's tab order.
enum FieldIndex : int { kBirth, kEvent, kYears, kMonths, kDays, kFieldCount };

// The checked mode button.
enum Mode : int { kModeNone, kModeAge, kModeBirth, kModeEvent };

// What one run of the Update command did to the answer box.
enum UpdateDone : int {
  kAnswerSet = 1,       // its text was set (to `orvane_answer`)
  kAnswerSelected = 2,  // its whole text was selected
  kAnswerCopied = 4,    // its selection was copied to the clipboard
  kUpdateFailed = 8,    // an error ended the command; nothing else happened
};

inline constexpr std::string_view kDateMask = "!99/99/0000;1;_";
inline constexpr std::string_view kNumberMask = "999;0;_";
inline constexpr std::string_view kEmptyDate = "  /  /    ";

// `Birth`, `Event`, `Years`, `Months` and `Days` with their start texts.
inline std::vector<MaskModel> MakeFields(const TFormatSettings& settings) {
  std::vector<MaskModel> fields;
  fields.reserve(kFieldCount);
  for (int i = 0; i < kFieldCount; ++i) {
    const bool date = i == kBirth || i == kEvent;
    MaskModel& m = fields.emplace_back(date ? kDateMask : kNumberMask, settings.DateSeparator);
    m.SetText(date ? kEmptyDate : "0");
  }
  return fields;
}

}  // namespace orvane::web

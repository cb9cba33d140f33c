// The page's five masked entry fields, made as the main window makes them,
// and the numbers by which the page's script names fields, modes and what the
// Update command did.
#pragma once

#include <string_view>
#include <vector>

#include "reckoning/conversions.h"
#include "form/mask_model.h"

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

inline constexpr std::string_view kNumberMask = "999;0;_";

// `Birth`, `Event`, `Years`, `Months` and `Days` with their start texts; the
// date fields' cells in the order of the regional settings.
inline std::vector<MaskModel> MakeFields(const TFormatSettings& settings) {
  const DateField date = DateFieldFor(DateOrderOf(settings.ShortDateFormat));
  std::vector<MaskModel> fields;
  fields.reserve(kFieldCount);
  for (int i = 0; i < kFieldCount; ++i) {
    const bool is_date = i == kBirth || i == kEvent;
    MaskModel& m =
        fields.emplace_back(is_date ? date.edit_mask : kNumberMask, settings.DateSeparator);
    m.SetText(is_date ? date.start_text : "0");
  }
  return fields;
}

}  // namespace orvane::web

// The Update command: the one calculation of the tool.
//
// It tests the three mode buttons in turn, reads and converts the fields that
// the chosen mode needs in a fixed order, lets the reckoning core compute the
// answer, writes the answer text and, when Auto Copy is ticked, selects and
// copies it. It is written against `UpdateForm`, the few fields it reads and
// writes, so that the window, the command line and the tests can all run it.
//
//   Mode      Fields read, in order        Answer
//   RBage     Event, Birth                 "Years 40 Months 0 Days 0", or
//                                          "Birth On Or Before Event"
//   RbBirth   Event, Days, Months, Years   "Abt 26 December 1999"
//   RBEvent   Birth, Years, Months, Days   "Abt 03 March 2000"
//
// A conversion that fails throws EConvertError at once: no field after it is
// read, the answer keeps its text and nothing is copied.
#pragma once

#include <string>
#include <string_view>

#include "reckoning/calendar_types.h"
#include "reckoning/clock.h"
#include "reckoning/conversions.h"

namespace orvane {

// What the Update command reads and writes of the main window.
class UpdateForm {
 public:
  virtual ~UpdateForm() = default;

  // The texts of the entry fields as their `Text` gives them: a date field
  // ten characters with a space for each unfilled cell, a number field up to
  // three digits and spaces.
  virtual std::string BirthText() = 0;
  virtual std::string EventText() = 0;
  virtual std::string YearsText() = 0;
  virtual std::string MonthsText() = 0;
  virtual std::string DaysText() = 0;

  virtual bool RBageChecked() = 0;
  virtual bool RbBirthChecked() = 0;
  virtual bool RBEventChecked() = 0;
  virtual bool AutoCopyChecked() = 0;

  virtual void SetAnswerText(const std::string& text) = 0;
  virtual void SelectAllAnswer() = 0;
  // Copies the selected text of the answer box to the clipboard.
  virtual void CopyAnswerSelection() = 0;
};

inline constexpr std::string_view kBirthOnOrBeforeEvent = "Birth On Or Before Event";
inline constexpr std::string_view kBirthDateFormat = "\"Abt\" dd mmmm yyyyy";
inline constexpr std::string_view kEventDateFormat = "\"Abt\" dd mmmm yyyy";

// "Years 40 Months 0 Days 0".
std::string AgeText(AgeSpan age);

// Converts the text of a number field and makes sure that it is a count the
// reckoning core accepts. The window's three-digit fields always give 0 to
// 999; other callers (the command line) can hand over more, which fails with
// EConvertError "'<text>' is not a count from 0 to 999".
std::int32_t StrToCount(std::string_view text);

// What a run of the command reckoned, before it became answer text: lets a
// caller write the very same result in another form.
struct UpdateResult {
  enum class Kind {
    None,             // no mode button checked
    Age,              // `age` holds the age at the event
    BirthAfterEvent,  // the answer "Birth On Or Before Event"
    BirthDate,        // `date` holds the approximate date of birth
    EventDate,        // `date` holds the approximate date of the event
  };
  Kind kind = Kind::None;
  AgeSpan age;
  CalendarDate date;  // a real date: it passed the encode step

  friend constexpr bool operator==(const UpdateResult&, const UpdateResult&) = default;
};

// Runs the command once on `form`. When `result` is given it receives what
// the run reckoned; a run that fails with an error leaves it at `Kind::None`.
void RunUpdateCommand(UpdateForm& form, const TFormatSettings& settings, const Clock& clock,
                      UpdateResult* result = nullptr);

}  // namespace orvane

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The main window's form without any toolkit: its five entry fields with
// their masks and start texts, its controls in tab order, where the keys go
// between the controls, and what the Update command does to the answer box.
// The desktop window and the page both ask this file; they translate their
// events into its terms and draw what it says.
//
// FIELDS
//
// Birth and Event are date fields in the order of the regional settings
// (see `DateFieldFor`), Years, Months and Days number fields of three cells
// starting at "0". `StartText` is the text value a field holds before anyone
// types: the value that orvane-calc gives a field not named on its command
// line, so that the program, the page and the command line agree.
//
// ROUTING
//
// `RouteKey` says what a key that the focused control did not keep for itself
// does in the window:
//   - Tab and Shift+Tab move through the tab stops, wrapping; a mode button is
//     a stop only while it is checked.
//   - the arrows on a mode button, the check box or a push button move to the
//     next (Right, Down) or previous (Left, Up) control, stop or not.
//   - Enter with no modifier presses About or Close on those buttons and
//     Update everywhere else; with a modifier on a push button it presses
//     nothing.
//   - Alt+U presses Update from anywhere.
// Every move of the focus away from an entry field, and Update pressed while
// an entry field has the focus, first validate that field as leaving it
// would: `validate_first`. When that fails, the route is not taken.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/mask_model.h"
#include "reckoning/clock.h"
#include "reckoning/conversions.h"
#include "reckoning/update_command.h"

namespace orvane::form {

// -----------------------------------------------------------------------
// FIELDS
// -----------------------------------------------------------------------

// The entry fields, in tab order.
enum class Field : int { Birth, Event, Years, Months, Days };
inline constexpr std::size_t kFieldCount = 5;
inline constexpr std::array<Field, kFieldCount> kFields = {Field::Birth, Field::Event, Field::Years,
                                                           Field::Months, Field::Days};

// What makes a field: its mask, the start text laid into its cells, and the
// name a screen reader gives it.
struct FieldSpec {
  std::string_view edit_mask;
  std::string_view start_text;
  std::string_view accessible_name;
};
FieldSpec SpecOf(Field field, DateOrder order);

// The field's model with its start text, in the regional settings.
MaskModel MakeField(Field field, const TFormatSettings& settings);

// The text value of the field at start: an empty date with the separator in
// force in the order's cells ("  /  /    ", "    -  -  "), or "0".
std::string StartText(Field field, const TFormatSettings& settings);

// The order of a date field's groups in words, for its description and
// tooltip: "month/day/year", "day.month.year", "year-month-day" (with the
// separator in force).
std::string DateOrderWords(const TFormatSettings& settings);

// -----------------------------------------------------------------------
// CONTROLS AND ROUTING
// -----------------------------------------------------------------------

// Every control that can take the focus, in tab order.
enum class Control : int {
  Birth,
  Event,
  Years,
  Months,
  Days,
  Update,
  ModeAge,
  ModeBirth,
  ModeEvent,
  AutoCopy,
  Answer,
  About,
  Close,
};
inline constexpr std::size_t kControlCount = 13;

// The entry field that `control` is, if it is one.
std::optional<Field> FieldOf(Control control);
Control ControlOf(Field field);

// The checked mode button, as the Update command takes it.
using Mode = UpdateMode;

// Whether `control` is a tab stop while `checked` is the checked mode.
bool IsTabStop(Control control, Mode checked);

// The keys that move between controls.
enum class WindowKey { Tab, Backtab, Enter, AltU, Left, Right, Up, Down, Escape };

// What a key does in the window.
enum class Action {
  None,    // nothing: the key goes nowhere
  Focus,   // the focus goes to `focus`
  Update,  // Update is pressed
  About,   // About is pressed
  Close,   // Close is pressed
};
// How a control received the focus by a route.
enum class FocusBy { Tab, Backtab, Arrow };
struct Route {
  Action action = Action::None;
  // With Action::Focus: the position in the tab order that gets the focus,
  // a `Control` or one of the front end's own controls after them.
  std::size_t focus = 0;
  FocusBy by = FocusBy::Tab;    // with Action::Focus
  bool validate_first = false;  // the focused entry field validates first
};

// Where `key` goes from `from` (nullopt: no control of the form has the
// focus) with `checked` the checked mode. `modified`: Shift, Ctrl or Alt held
// (for Enter and the arrows; Tab and Shift+Tab are the two keys themselves).
Route RouteKey(std::optional<Control> from, WindowKey key, bool modified, Mode checked);

// The same for a front end whose tab order holds the form's controls and
// then controls of its own (the page's batch section): `present[i]` tells
// whether position i is there and can take the focus (the page has no Close
// button), and `from` is a position too. A front end's own controls are tab
// stops while present; Enter and the arrows there are theirs (None).
Route RouteKey(std::optional<std::size_t> from, WindowKey key, bool modified, Mode checked,
               const std::vector<bool>& present);

// -----------------------------------------------------------------------
// BEEPS
// -----------------------------------------------------------------------

// A rejected key beeps, but at most once in 100 ms: a held key or a pasted
// flood of rejected characters gives one beep now and then, not one each.
class BeepLimiter {
 public:
  static constexpr std::chrono::milliseconds kGap{100};
  // Whether a beep due at `now` sounds; one that sounds starts a new gap.
  // Example: at 0 ms true, at 50 ms false, at 100 ms true, at 150 ms false.
  bool Sound(std::chrono::steady_clock::time_point now);

 private:
  std::optional<std::chrono::steady_clock::time_point> last_;
};

// -----------------------------------------------------------------------
// UPDATE
// -----------------------------------------------------------------------

// What the Update command does to the answer box and the clipboard.
struct UpdateEffect {
  std::optional<ConversionError> error;  // an error ended the command: nothing else happens
  std::optional<std::string> answer;     // the answer box's new text, if it gets one
  bool select_and_copy =
      false;  // Auto Copy: the whole answer selected and copied, whatever it holds
};

// Runs the Update command on the fields' text values.
UpdateEffect RunUpdate(Mode mode, const std::array<std::string, kFieldCount>& texts, bool auto_copy,
                       const TFormatSettings& settings, const Clock& clock);

}  // namespace orvane::form

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "form/form.h"

#include <vector>

#include "form/focus_order.h"

namespace orvane::form {
namespace {

// Three optional digit cells, with no leading "!". The start text "0" therefore fills the first
// cell, and `Text` drops the two unfilled cells after it, which gives "0" again.
constexpr std::string_view kNumberMask = "999;0;_";
constexpr std::string_view kNumberStart = "0";

// Indexed by the number of the `Field`, so the names must stay in the order of that enum.
constexpr std::array<std::string_view, kFieldCount> kAccessibleNames = {
    "Date of birth", "Date of event", "Age at event, years", "Age at event, months",
    "Age at event, days"};

bool IsDate(Field field) {
  return field == Field::Birth || field == Field::Event;
}

bool IsButtonLike(Control c) {
  switch (c) {
    case Control::Update:
    case Control::ModeAge:
    case Control::ModeBirth:
    case Control::ModeEvent:
    case Control::AutoCopy:
    case Control::About:
    case Control::Close:
      return true;
    default:
      return false;
  }
}

// The entry fields hold the first positions of the tab order, so one comparison tells them from
// the other controls and from a front end's own. No focus counts as no field.
bool IsFieldAt(std::optional<std::size_t> at) {
  return at && *at < kFieldCount;
}

// Folds presence and tab stops into one list, which both Tab and the arrows then search. With
// `Mode::kBirth` checked, Tab from Update (5) passes over ModeAge (6) and lands on ModeBirth (7),
// while an arrow from 7 may land on 6.
Route FocusRoute(std::optional<std::size_t> from, bool forward, bool stops_only, FocusBy by,
                 Mode checked, const std::vector<bool>& present) {
  std::vector<bool> stops(present.size());
  for (std::size_t i = 0; i < present.size(); ++i) {
    const bool stop = i >= kControlCount || IsTabStop(static_cast<Control>(i), checked);
    stops[i] = present[i] && (!stops_only || stop);
  }
  // Controls not there are passed over by the arrows too.
  const auto next = NextInTabOrder(stops, from, forward, true);
  // Reached when no position qualifies; the key then does nothing.
  if (!next)
    return {};
  return {Action::Focus, *next, by, IsFieldAt(from)};
}

}  // namespace

FieldSpec SpecOf(Field field, DateOrder order) {
  const std::string_view name = kAccessibleNames[static_cast<std::size_t>(field)];
  if (IsDate(field)) {
    const DateField date = DateFieldFor(order);
    return {date.edit_mask, date.start_text, name};
  }
  return {kNumberMask, kNumberStart, name};
}

// The slashes in the layout and in the start text only mark places: the separator that is shown
// and returned comes from `settings`.
MaskModel MakeField(Field field, const TFormatSettings& settings) {
  const FieldSpec layout = SpecOf(field, DateOrderOf(settings.ShortDateFormat));
  MaskModel model(layout.edit_mask, settings.DateSeparator);
  model.SetText(layout.start_text);
  return model;
}

std::string StartText(Field field, const TFormatSettings& settings) {
  return MakeField(field, settings).Text();
}

std::string DateOrderWords(const TFormatSettings& settings) {
  const std::string s(1, settings.DateSeparator);
  switch (DateOrderOf(settings.ShortDateFormat)) {
    case DateOrder::MonthDayYear:
      return "month" + s + "day" + s + "year";
    case DateOrder::DayMonthYear:
      return "day" + s + "month" + s + "year";
    case DateOrder::YearMonthDay:
      return "year" + s + "month" + s + "day";
  }
  // Only a value outside the enumerators gets here.
  return {};
}

// `Field` and `Control` number the entry fields alike, so the cast works both ways. Control 5,
// Update, is the first that is no field.
std::optional<Field> FieldOf(Control control) {
  const int i = static_cast<int>(control);
  if (i >= 0 && i < static_cast<int>(kFieldCount))
    return static_cast<Field>(i);
  return std::nullopt;
}

Control ControlOf(Field field) {
  return static_cast<Control>(static_cast<int>(field));
}

bool IsTabStop(Control control, Mode checked) {
  switch (control) {
    case Control::ModeAge:
      return checked == Mode::kAge;
    case Control::ModeBirth:
      return checked == Mode::kBirth;
    case Control::ModeEvent:
      return checked == Mode::kEvent;
    default:
      return true;
  }
}

// A `Control` is its own position, so this only converts and reports every control of the form as
// present.
Route RouteKey(std::optional<Control> from, WindowKey key, bool modified, Mode checked) {
  std::optional<std::size_t> at;
  if (from)
    at = static_cast<std::size_t>(*from);
  return RouteKey(at, key, modified, checked, std::vector<bool>(kControlCount, true));
}

Route RouteKey(std::optional<std::size_t> from, WindowKey key, bool modified, Mode checked,
               const std::vector<bool>& present) {
  // A position past the end of `present` is treated as no focus at all. This has to come before
  // `update` is built, which reads `from` for `validate_first`.
  if (from && *from >= present.size())
    from.reset();
  const bool own = from && *from >= kControlCount;
  const bool on_control = from && !own;
  // Birth is only a filler here; `control` is read only where `on_control` holds.
  const Control control = on_control ? static_cast<Control>(*from) : Control::Birth;
  const Route update{Action::Update, 0, FocusBy::Tab, IsFieldAt(from)};
  switch (key) {
    case WindowKey::Tab:
      return FocusRoute(from, true, true, FocusBy::Tab, checked, present);
    case WindowKey::Backtab:
      return FocusRoute(from, false, true, FocusBy::Backtab, checked, present);
    case WindowKey::AltU:
      return update;
    case WindowKey::Enter:
      // With a modifier Enter does nothing on any control, not just on the push buttons.
      if (modified || own)
        return {};
      if (on_control && control == Control::About)
        return {Action::About};
      if (on_control && control == Control::Close)
        return {Action::Close};
      return update;
    case WindowKey::Left:
    case WindowKey::Right:
    case WindowKey::Up:
    case WindowKey::Down:
      // Entry fields and the answer box get no route for the arrows.
      if (modified || !on_control || !IsButtonLike(control))
        return {};
      return FocusRoute(from, key == WindowKey::Right || key == WindowKey::Down, false,
                        FocusBy::Arrow, checked, present);
    case WindowKey::Escape:
      return {};  // the window has no cancel button
  }
  return {};
}

// A beep that is held back leaves `last_` alone. If it moved the time on, a key repeating faster
// than the gap would stay silent after its first beep.
bool BeepLimiter::Sound(std::chrono::steady_clock::time_point now) {
  if (last_ && now - *last_ < kGap)
    return false;
  last_ = now;
  return true;
}

// `texts` must be in the order of `Field`, since they are handed on by index.
UpdateEffect RunUpdate(Mode mode, const std::array<std::string, kFieldCount>& texts, bool auto_copy,
                       const TFormatSettings& settings, const Clock& clock) {
  const UpdateOutcome outcome =
      RunUpdateCommand(mode, {texts[0], texts[1], texts[2], texts[3], texts[4]}, settings, clock);
  UpdateEffect effect;
  // An error ends the command: the answer keeps its text, nothing is copied.
  if (!outcome.ok()) {
    effect.error = outcome.error;
    return effect;
  }
  // With no result `answer` stays empty and the box keeps its old text. Auto Copy still applies,
  // so that old text is what gets selected and copied.
  if (outcome.result.kind != UpdateResult::Kind::None)
    effect.answer = AnswerText(outcome.result);
  effect.select_and_copy = auto_copy;
  return effect;
}

}  // namespace orvane::form

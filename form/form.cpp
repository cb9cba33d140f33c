#include "form/form.h"

#include <vector>

#include "form/focus_order.h"

namespace orvane::form {
namespace {

constexpr std::string_view kNumberMask = "999;0;_";
constexpr std::string_view kNumberStart = "0";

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

Route FocusRoute(std::optional<Control> from, bool forward, bool stops_only, FocusBy by,
                 Mode checked) {
  std::vector<bool> stops(kControlCount);
  for (std::size_t i = 0; i < kControlCount; ++i)
    stops[i] = IsTabStop(static_cast<Control>(i), checked);
  std::optional<std::size_t> at;
  if (from)
    at = static_cast<std::size_t>(*from);
  const auto next = win::NextInTabOrder(stops, at, forward, stops_only);
  if (!next)
    return {};
  return {Action::Focus, static_cast<Control>(*next), by, from && FieldOf(*from).has_value()};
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

MaskModel MakeField(Field field, const TFormatSettings& settings) {
  const FieldSpec spec = SpecOf(field, DateOrderOf(settings.ShortDateFormat));
  MaskModel model(spec.edit_mask, settings.DateSeparator);
  model.SetText(spec.start_text);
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
  return {};
}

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

Route RouteKey(std::optional<Control> from, WindowKey key, bool modified, Mode checked) {
  const bool on_field = from && FieldOf(*from).has_value();
  switch (key) {
    case WindowKey::Tab:
      return FocusRoute(from, true, true, FocusBy::Tab, checked);
    case WindowKey::Backtab:
      return FocusRoute(from, false, true, FocusBy::Backtab, checked);
    case WindowKey::AltU:
      return {Action::Update, Control::Birth, FocusBy::Tab, on_field};
    case WindowKey::Enter:
      if (modified)
        return {};
      if (from == Control::About)
        return {Action::About};
      if (from == Control::Close)
        return {Action::Close};
      return {Action::Update, Control::Birth, FocusBy::Tab, on_field};
    case WindowKey::Left:
    case WindowKey::Right:
    case WindowKey::Up:
    case WindowKey::Down:
      if (modified || !from || !IsButtonLike(*from))
        return {};
      return FocusRoute(from, key == WindowKey::Right || key == WindowKey::Down, false,
                        FocusBy::Arrow, checked);
    case WindowKey::Escape:
      return {};  // the window has no cancel button
  }
  return {};
}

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
  if (outcome.result.kind != UpdateResult::Kind::None)
    effect.answer = AnswerText(outcome.result);
  effect.select_and_copy = auto_copy;
  return effect;
}

}  // namespace orvane::form

#include "reckoning/update_command.h"

#include "reckoning/exceptions.h"
#include "reckoning/reckoning.h"

namespace orvane {
namespace {

CalendarDate ToCalendarDate(TDateTime value) {
  const DecodedDate d = DecodeDate(value);
  return CalendarDate{static_cast<std::int16_t>(d.year), static_cast<std::int16_t>(d.month),
                      static_cast<std::int16_t>(d.day)};
}

}  // namespace

std::string AgeText(AgeSpan age) {
  std::string text;
  text.reserve(32);
  text.append("Years ").append(IntToStr(age.years));
  text.append(" Months ").append(IntToStr(age.months));
  text.append(" Days ").append(IntToStr(age.days));
  return text;
}

std::int32_t StrToCount(std::string_view text) {
  const std::int32_t value = StrToInt(text);
  if (value < 0 || value > 999) {
    throw EConvertError("'" + std::string(text) + "' is not a count from 0 to 999");
  }
  return value;
}

void RunUpdateCommand(UpdateForm& form, const TFormatSettings& settings, const Clock& clock,
                      UpdateResult* result) {
  UpdateResult reckoned;
  if (result)
    *result = reckoned;
  if (form.RBageChecked()) {
    const TDateTime event = StrToDate(form.EventText(), settings, clock);
    const TDateTime birth = StrToDate(form.BirthText(), settings, clock);
    if (birth > event) {
      form.SetAnswerText(std::string(kBirthOnOrBeforeEvent));
      reckoned = {UpdateResult::Kind::BirthAfterEvent, {}, {}};
    } else {
      const AgeSpan age = CalcAgeAtEvent(ToCalendarDate(birth), ToCalendarDate(event));
      form.SetAnswerText(AgeText(age));
      reckoned = {UpdateResult::Kind::Age, age, {}};
    }
  }
  if (form.RbBirthChecked()) {
    const CalendarDate event = ToCalendarDate(StrToDate(form.EventText(), settings, clock));
    const std::int32_t days = StrToCount(form.DaysText());
    const std::int32_t months = StrToCount(form.MonthsText());
    const std::int32_t years = StrToCount(form.YearsText());
    const CalendarDate birth = CalcBirthDate(event, years, months, days);
    form.SetAnswerText(
        FormatDateTime(kBirthDateFormat, EncodeDate(birth.year, birth.month, birth.day)));
    reckoned = {UpdateResult::Kind::BirthDate, {}, birth};
  }
  if (form.RBEventChecked()) {
    const CalendarDate birth = ToCalendarDate(StrToDate(form.BirthText(), settings, clock));
    const std::int32_t years = StrToCount(form.YearsText());
    const std::int32_t months = StrToCount(form.MonthsText());
    const std::int32_t days = StrToCount(form.DaysText());
    const CalendarDate event = CalcEventDate(birth, years, months, days);
    form.SetAnswerText(
        FormatDateTime(kEventDateFormat, EncodeDate(event.year, event.month, event.day)));
    reckoned = {UpdateResult::Kind::EventDate, {}, event};
  }
  if (result)
    *result = reckoned;
  if (form.AutoCopyChecked()) {
    form.SelectAllAnswer();
    form.CopyAnswerSelection();
  }
}

}  // namespace orvane

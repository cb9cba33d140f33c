#include "cli/calc_cli.h"

#include <array>
#include <iostream>
#include <optional>
#include <string>

#include "cli/batch.h"
#include "cli/gedcom_command.h"
#include "reckoning/exceptions.h"
#include "reckoning/update_command.h"

namespace orvane::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage: orvane-calc MODE [--birth TEXT] [--event TEXT] [--years TEXT]\n"
    "                        [--months TEXT] [--days TEXT] [--gedcom]\n"
    "                        [--date-separator C] [--short-date-format FORMAT]\n"
    "       orvane-calc batch [MODE] [OPTION]...   (orvane-calc batch --help)\n"
    "       orvane-calc gedcom [OPTION]...         (orvane-calc gedcom --help)\n"
    "       orvane-calc --help | --version\n"
    "\n"
    "MODE is one of:\n"
    "  age     the age at the event, from --birth and --event\n"
    "  birth   the approximate date of birth, from --event and the age\n"
    "  event   the approximate date of the event, from --birth and the age\n"
    "\n"
    "Each field takes the text its entry field would hold: a date as typed\n"
    "(\"12/05/1990\"), a count of 0 to 999 (\" 40\"). A field not given holds\n"
    "its start text: an empty date, or the count 0.\n"
    "\n"
    "--gedcom writes the answer as a GEDCOM value: a date as \"CAL 26 DEC 1999\",\n"
    "an age as \"40y 0m 0d\"; \"Birth On Or Before Event\" then goes to standard\n"
    "error with exit status 1.\n"
    "\n"
    "The order and separator of dates come from the locale's short date\n"
    "format; --date-separator and --short-date-format give them instead.\n"
    "\n"
    "Exit status: 0 answered, 1 the texts could not be reckoned, 2 wrong usage.\n";

// The texts of the window's fields, as given on the command line.
class ArgumentForm final : public UpdateForm {
 public:
  std::string birth, event, years = "0", months = "0", days = "0";
  bool age = false, birth_mode = false, event_mode = false;
  std::string answer;

  std::string BirthText() override { return birth; }
  std::string EventText() override { return event; }
  std::string YearsText() override { return years; }
  std::string MonthsText() override { return months; }
  std::string DaysText() override { return days; }
  bool RBageChecked() override { return age; }
  bool RbBirthChecked() override { return birth_mode; }
  bool RBEventChecked() override { return event_mode; }
  bool AutoCopyChecked() override { return false; }
  void SetAnswerText(const std::string& text) override { answer = text; }
  void SelectAllAnswer() override {}
  void CopyAnswerSelection() override {}
};

int Usage(std::ostream& err, std::string_view problem) {
  err << "orvane-calc: " << problem << "\n" << kUsage;
  return kUsageError;
}

constexpr std::array<std::string_view, 12> kGedcomMonths = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace

TFormatSettings FormatSettingsFor(const std::optional<std::string>& date_separator,
                                  const std::optional<std::string>& short_date_format,
                                  const Environment& env) {
  // Options stand in for the system's values of the same keys.
  RegionalKeys keys = (date_separator && short_date_format) ? RegionalKeys{} : env.regional_keys();
  if (date_separator)
    keys.sDate = date_separator;
  if (short_date_format)
    keys.sShortDate = short_date_format;
  return SettingsFromKeys(keys);
}

std::string EmptyDateText(const TFormatSettings& settings) {
  return std::string("  ") + settings.DateSeparator + "  " + settings.DateSeparator + "    ";
}

std::optional<std::string> GedcomAnswer(const UpdateResult& result) {
  switch (result.kind) {
    case UpdateResult::Kind::Age:
      return IntToStr(result.age.years) + "y " + IntToStr(result.age.months) + "m " +
             IntToStr(result.age.days) + "d";
    case UpdateResult::Kind::BirthDate:
    case UpdateResult::Kind::EventDate: {
      const CalendarDate& d = result.date;
      std::string text = "CAL ";
      text += IntToStr(d.day);
      text += ' ';
      text += kGedcomMonths[static_cast<std::size_t>(d.month - 1)];
      text += ' ';
      text += IntToStr(d.year);
      return text;
    }
    case UpdateResult::Kind::BirthAfterEvent:
    case UpdateResult::Kind::None:
      break;
  }
  return std::nullopt;
}

int RunCalc(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
            const Environment& env) {
  if (!args.empty() && args[0] == "batch")
    return RunBatch(args.subspan(1), env.input ? *env.input : std::cin, out, err, env);
  if (!args.empty() && args[0] == "gedcom")
    return RunGedcom(args.subspan(1), env.input ? *env.input : std::cin, out, err);

  ArgumentForm form;
  std::optional<std::string_view> mode;
  std::optional<std::string> birth, event;
  std::optional<std::string> separator, short_date_format;
  bool gedcom = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return kAnswered;
    }
    if (arg == "--version") {
      out << "Orvane 1.0b\n";
      return kAnswered;
    }
    if (arg == "--gedcom") {
      gedcom = true;
      continue;
    }
    if (arg.starts_with("--")) {
      // "--name TEXT" or "--name=TEXT"; a value may be empty or begin with "-".
      std::string_view name = arg;
      std::optional<std::string> value;
      if (const auto eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        value = std::string(arg.substr(eq + 1));
      }
      std::optional<std::string>* target = nullptr;
      std::string* field = nullptr;
      if (name == "--birth") {
        target = &birth;
      } else if (name == "--event") {
        target = &event;
      } else if (name == "--years") {
        field = &form.years;
      } else if (name == "--months") {
        field = &form.months;
      } else if (name == "--days") {
        field = &form.days;
      } else if (name == "--date-separator") {
        target = &separator;
      } else if (name == "--short-date-format") {
        target = &short_date_format;
      } else if (name == "--gedcom") {
        return Usage(err, "option '--gedcom' takes no value");
      } else {
        return Usage(err, "unknown option '" + std::string(name) + "'");
      }
      if (!value) {
        if (i + 1 >= args.size())
          return Usage(err, "option '" + std::string(name) + "' needs a value");
        value = std::string(args[++i]);
      }
      if (target)
        *target = std::move(*value);
      if (field)
        *field = std::move(*value);
      continue;
    }
    if (mode)
      return Usage(err, "unexpected argument '" + std::string(arg) + "'");
    mode = arg;
  }

  if (!mode)
    return Usage(err, "no MODE given");
  if (*mode == "age") {
    form.age = true;
  } else if (*mode == "birth") {
    form.birth_mode = true;
  } else if (*mode == "event") {
    form.event_mode = true;
  } else {
    return Usage(err, "unknown MODE '" + std::string(*mode) + "' (age, birth or event)");
  }

  const TFormatSettings settings = FormatSettingsFor(separator, short_date_format, env);

  // A date field not given is empty: its separator cells show the separator.
  const std::string empty_date = EmptyDateText(settings);
  form.birth = birth.value_or(empty_date);
  form.event = event.value_or(empty_date);

  const SystemClock system_clock;
  UpdateResult result;
  try {
    RunUpdateCommand(form, settings, env.clock ? *env.clock : system_clock, &result);
  } catch (const Exception& e) {
    err << ShownMessage(e) << "\n";
    return kConversionError;
  }
  if (gedcom) {
    const std::optional<std::string> value = GedcomAnswer(result);
    if (!value) {  // "Birth On Or Before Event"
      err << form.answer << "\n";
      return kConversionError;
    }
    out << *value << "\n";
    return kAnswered;
  }
  out << form.answer << "\n";
  return kAnswered;
}

}  // namespace orvane::cli

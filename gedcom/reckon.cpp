// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/reckon.h"

#include "gedcom/cores.h"

#include <algorithm>
#include <exception>
#include <span>
#include <system_error>
#include <thread>

#include "reckoning/reckoning.h"

namespace orvane::gedcom {
namespace {

// Two days in one calendar: their own written dates; in two, both Gregorian.
std::pair<CalendarDate, CalendarDate> Comparable(const Day& a, const Day& b) {
  if (a.calendar == b.calendar)
    return {a.written, b.written};
  return {DayInCalendar(a.serial, Calendar::kGregorian).written,
          DayInCalendar(b.serial, Calendar::kGregorian).written};
}

// Age at Event, for a birth on or before the event.
AgeSpan AgeAt(const Day& birth, const Day& event) {
  const auto [b, e] = Comparable(birth, event);
  return CalcAgeAtEvent(b, e);
}

bool Below(const AgeSpan& a, int years) {
  return a.years < years;
}
bool Over(const AgeSpan& a, int years) {
  return a.years > years || (a.years == years && (a.months > 0 || a.days > 0));
}

// The counts that the reckonings take: 0 to 999 each, as the window's fields.
bool Reckonable(const AgeCounts& a) {
  return a.years <= 999 && a.months <= 999 && a.days <= 999;
}

// Birth Date: the event day less the age, in the event's calendar. Where the
// result is no real day (31 FEB), the encode step refuses it when the user
// gave both the day and the age to the day (`chosen` false): nullopt. Where
// the program chose this end of a span (the last day of a month or year, the
// 11m 30d of an age in years), the nearest real day inside the span stands
// for it: the last of its month for the latest birth (`latest`), the first
// of the next month for the earliest.
std::optional<Day> BirthFrom(const Day& event, const AgeCounts& age, bool chosen, bool latest) {
  const CalendarDate b = CalcBirthDate(event.written, age.years, age.months, age.days);
  std::optional<Day> day = MakeDay(event.calendar, b.year, b.month, b.day);
  if (day || !chosen || b.year < 1 || b.year > 9999)
    return day;
  const int last = DaysInMonth(event.calendar, b.year, b.month);
  if (b.day <= last)
    return day;
  if (latest)
    return MakeDay(event.calendar, b.year, b.month, last);
  return b.month == 12 ? MakeDay(event.calendar, b.year + 1, 1, 1)
                       : MakeDay(event.calendar, b.year, b.month + 1, 1);
}

void AppendSpan(const DaySpan& s, bool version7, std::string& out) {
  if (s.first && s.last) {
    if (s.first->serial == s.last->serial) {
      out += "CAL ";
      AppendDay(*s.first, version7, out);
      return;
    }
    out += "BET ";
    AppendDay(*s.first, version7, out);
    out += " AND ";
    AppendDay(*s.last, version7, out);
    return;
  }
  if (s.first) {
    out += "AFT ";
    AppendDay(*s.first, version7, out);
  } else if (s.last) {
    out += "BEF ";
    AppendDay(*s.last, version7, out);
  }
}

std::string SpanText(const DaySpan& s, bool version7) {
  std::string out;
  AppendSpan(s, version7, out);
  return out;
}

void Add(ReportRow& r, ProblemKind kind, std::string_view text) {
  if (!r.problem.empty())
    r.problem += "; ";
  r.problem += text;
  r.problems.Add(kind);
}
void Add(ReportRow& r, ProblemKind kind) {
  Add(r, kind, ProblemText(kind));
}

std::string Quoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// What a person's dates are for the checks: the birth, or where it has no
// date the christening or baptism in its place; the death, or the burial or
// cremation in its place. The tags say which stood in.
struct Known {
  DaySpan birth, death;
  bool has_birth = false, has_death = false;
  // Where the person's events hold the dates, with the days given of the
  // values read (DateRead), so that their rows need not read them again;
  // kNoEvent where the value cannot be taken as read (no such date, or a
  // dual year, whose text the row needs).
  static constexpr std::uint16_t kNoEvent = UINT16_MAX;
  std::uint16_t birth_event = kNoEvent, death_event = kNoEvent;
  std::uint8_t birth_days = 0, death_days = 0;
  const char* birth_tag = "BIRT";
  const char* death_tag = "DEAT";
};

// The days given of a date read, as Known keeps them, and the value again.
std::uint8_t DaysGiven(const DateValue& v) {
  return static_cast<std::uint8_t>((v.first_day_given ? 1 : 0) | (v.last_day_given ? 2 : 0));
}
DateValue DateRead(const DaySpan& span, std::uint8_t days) {
  DateValue v;
  v.status = DateValue::Status::kReckoned;
  v.span = span;
  v.first_day_given = (days & 1) != 0;
  v.last_day_given = (days & 2) != 0;
  return v;
}

// A problem's text with a note of the stand-ins it used: "born after the
// mother's death (the mother's BURI in place of her death)".
std::string WithStandIns(ProblemKind kind, std::string_view note) {
  std::string text(ProblemText(kind));
  if (!note.empty()) {
    text += " (";
    text += note;
    text += ')';
  }
  return text;
}

// A person's birth or death standing in for the checks: "CHR in place of
// the birth", "the mother's BURI in place of her death"; empty when the
// event itself is known.
std::string StandIn(std::string_view tag, std::string_view native, std::string_view whose,
                    std::string_view what) {
  if (tag == native)
    return {};
  std::string note;
  if (!whose.empty()) {
    note += whose;
    note += ' ';
  }
  note += tag;
  note += " in place of ";
  note += what;
  return note;
}

// Events that may well come after the death.
bool AfterDeathAllowed(std::string_view tag) {
  return tag == "DEAT" || tag == "BURI" || tag == "CREM" || tag == "PROB" || tag == "WILL" ||
         tag == "EVEN" || tag == "FACT" || tag == "DIV" || tag == "DIVF" || tag == "ANUL";
}

// The first date of a tag among a person's events; `event` and `days` for
// Known.
DaySpan FirstDate(const Tree& tree, const Person& p, std::string_view tag, bool& found,
                  std::uint16_t& event, std::uint8_t& days) {
  std::size_t at = 0;
  event = Known::kNoEvent;
  for (const Event& e : tree.EventsOf(p)) {
    ++at;
    if (e.tag() != tag || e.date().empty())
      continue;
    const DateValue v = ParseDate(e.date());
    found = v.status == DateValue::Status::kReckoned;
    if (found && v.dual == DateValue::DualYear::kNone && at - 1 < Known::kNoEvent) {
      event = static_cast<std::uint16_t>(at - 1);
      days = DaysGiven(v);
    }
    return v.span;
  }
  found = false;
  return {};
}

struct Parents {
  std::optional<std::size_t> father, mother;
};

// A row as it is reckoned, with what the person's other rows need of it.
// The rows of one person after another are reckoned into the same ones, so
// that their strings keep their room.
struct Pending {
  ReportRow row;
  std::optional<DaySpan> estimate;
  std::string_view tag;
  bool the_birth = false;
};

class Reckoner {
 public:
  Reckoner(const Tree& tree, unsigned threads) : tree_(tree) {
    known_.resize(tree.people.size());
    parents_.resize(tree.people.size());
    // Each person's own dates, on several threads for a large tree.
    const auto know = [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) {
        Known& k = known_[i];
        for (const char* tag : {"BIRT", "CHR", "BAPM"}) {
          k.birth = FirstDate(tree, tree.people[i], tag, k.has_birth, k.birth_event, k.birth_days);
          k.birth_tag = tag;
          if (k.has_birth)
            break;
        }
        for (const char* tag : {"DEAT", "BURI", "CREM"}) {
          k.death = FirstDate(tree, tree.people[i], tag, k.has_death, k.death_event, k.death_days);
          k.death_tag = tag;
          if (k.has_death)
            break;
        }
        if (!k.has_birth)
          k.birth_tag = "BIRT";
        if (!k.has_death)
          k.death_tag = "DEAT";
      }
    };
    const std::size_t n = tree.people.size();
    const unsigned parts = n < 65536 ? 1 : ReckonThreads(threads);
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < parts; ++t) {
      try {
        helpers.emplace_back(know, n * t / parts, n * (t + 1) / parts);
      } catch (const std::system_error&) {
        know(n * t / parts, n * (t + 1) / parts);  // no thread: here
      }
    }
    know(0, n / parts);
    for (std::thread& h : helpers)
      h.join();
    spouse_of_.resize(tree.people.size());
    for (std::size_t f = 0; f < tree.families.size(); ++f) {
      const Family& fam = tree.families[f];
      if (fam.husband)
        spouse_of_[*fam.husband].push_back(f);
      if (fam.wife && fam.wife != fam.husband)
        spouse_of_[*fam.wife].push_back(f);
      for (const std::size_t c : fam.children) {
        // An adopted, foster or sealed child was not born to the family.
        if (std::find(fam.not_by_birth.begin(), fam.not_by_birth.end(), c) !=
            fam.not_by_birth.end())
          continue;
        Parents& p = parents_[c];
        if (!p.father && !p.mother) {
          p.father = fam.husband;
          p.mother = fam.wife;
        }
      }
    }
    FindLoops();
  }

  // The rows and the annotation of person i: the first of `rows`, as many
  // as it returns, the others left for the next person's.
  std::size_t PersonRows(std::size_t i, std::vector<Pending>& rows,
                         std::vector<Annotation>& annotations) const;

 private:
  // `is_birth`: a BIRT row, which has no age at itself; `the_birth`: the
  // person's first dated BIRT, which the family checks look at.
  // `spouse`: for a family event, the other spouse.
  // `read`: the span of the date already read, with its days given, or null.
  void Reckon(Pending& out, const DaySpan* read, std::uint8_t read_days, std::size_t person,
              std::string_view tag, std::string_view date, std::string_view age, bool is_birth,
              bool the_birth, std::optional<std::size_t> spouse = std::nullopt) const;
  void ParentChecks(std::size_t child, const DaySpan& birth, ReportRow& r) const;
  // Marks the people who are their own ancestors: those on a loop of
  // parent links (a strongly connected part of more than one person, or a
  // person their own parent), each loop with a number of its own.
  void FindLoops();
  bool SameLoop(std::size_t a, std::size_t b) const {
    return loop_[a] != 0 && loop_[a] == loop_[b];
  }

  const Tree& tree_;
  std::vector<Known> known_;
  std::vector<Parents> parents_;
  std::vector<std::vector<std::size_t>> spouse_of_;
  std::vector<std::uint32_t> loop_;  // 0: on no loop
};

void Reckoner::FindLoops() {
  const std::size_t n = parents_.size();
  loop_.assign(n, 0);
  // Tarjan's strongly connected components, without recursion, over the
  // links from each child to its father and mother.
  constexpr std::uint32_t kUnseen = UINT32_MAX;
  std::vector<std::uint32_t> index(n, kUnseen), low(n, 0);
  std::vector<bool> on_stack(n, false);
  std::vector<std::uint32_t> stack;
  struct Frame {
    std::uint32_t node;
    int next;  // 0 father, 1 mother, 2 done
  };
  std::vector<Frame> calls;
  std::uint32_t counter = 0, loops = 0;
  const auto parent = [&](std::uint32_t v, int which) -> std::optional<std::size_t> {
    return which == 0 ? parents_[v].father : parents_[v].mother;
  };
  for (std::uint32_t root = 0; root < n; ++root) {
    if (index[root] != kUnseen || (!parents_[root].father && !parents_[root].mother))
      continue;
    calls.push_back({root, 0});
    index[root] = low[root] = counter++;
    stack.push_back(root);
    on_stack[root] = true;
    while (!calls.empty()) {
      Frame& f = calls.back();
      const std::uint32_t v = f.node;
      if (f.next < 2) {
        const std::optional<std::size_t> w = parent(v, f.next++);
        if (!w)
          continue;
        const auto u = static_cast<std::uint32_t>(*w);
        if (index[u] == kUnseen) {
          index[u] = low[u] = counter++;
          stack.push_back(u);
          on_stack[u] = true;
          calls.push_back({u, 0});
        } else if (on_stack[u]) {
          low[v] = std::min(low[v], index[u]);
        }
        continue;
      }
      if (low[v] == index[v]) {
        std::vector<std::uint32_t> part;
        std::uint32_t w;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = false;
          part.push_back(w);
        } while (w != v);
        const bool own_parent = parents_[v].father == v || parents_[v].mother == v;
        if (part.size() > 1 || own_parent) {
          ++loops;
          for (const std::uint32_t m : part)
            loop_[m] = loops;
        }
      }
      calls.pop_back();
      if (!calls.empty())
        low[calls.back().node] = std::min(low[calls.back().node], low[v]);
    }
  }
}

void Reckoner::Reckon(Pending& out, const DaySpan* read, std::uint8_t read_days, std::size_t person,
                      std::string_view tag, std::string_view date_text, std::string_view age_text,
                      bool is_birth, bool the_birth, std::optional<std::size_t> spouse) const {
  const Person& p = tree_.people[person];
  const Known& k = known_[person];
  out.estimate.reset();
  out.tag = tag;
  out.the_birth = the_birth;
  ReportRow& r = out.row;
  r.id = p.id;
  r.name = p.name;
  r.event = tag;
  ToUtf8(date_text, tree_.charset, r.date);
  ToUtf8(age_text, tree_.charset, r.age);
  r.age_reckoned.clear();
  r.birth_estimated.clear();
  r.problem.clear();
  r.problems = ProblemSet{};

  const DateValue date = read ? DateRead(*read, read_days) : ParseDate(date_text);
  const AgeValue age = ParseAge(age_text);
  if (date.status == DateValue::Status::kUnreadable)
    Add(r, ProblemKind::kDateUnreadable, "cannot read the date " + Quoted(r.date));
  else if (date.status == DateValue::Status::kNotReckoned)
    Add(r, ProblemKind::kDateNotReckoned,
        "the date " + Quoted(r.date) + " is not reckoned: " + date.reason);
  if (date.dual == DateValue::DualYear::kOutOfSeason)
    Add(r, ProblemKind::kDualYear,
        "the dual year " + date.dual_text +
            " is not of a day of 1 JAN to 24 MAR: read as either year");
  else if (date.dual == DateValue::DualYear::kNotNext)
    Add(r, ProblemKind::kDualYear,
        "the dual year " + date.dual_text + " does not end in the next year: read as either year");
  if (age.status == AgeValue::Status::kUnreadable)
    Add(r, ProblemKind::kAgeUnreadable, "cannot read the age " + Quoted(r.age));
  else if (age.bare_number)
    Add(r, ProblemKind::kAgeNotGedcom,
        "the age " + Quoted(r.age) + " is not of the GEDCOM form: read as " +
            std::to_string(age.youngest->years) + "y");

  const bool dated = date.status == DateValue::Status::kReckoned;
  const DaySpan& e = date.span;
  const DaySpan& b = k.birth;
  bool over_120 = false;
  bool before_birth = false;

  // The age at the event from the birth date.
  if (dated && k.has_birth && !is_birth) {
    if (e.last && b.first && e.last->serial < b.first->serial) {
      before_birth = true;
    } else if (e.first && e.last && b.first && b.last) {
      const AgeSpan oldest = AgeAt(*b.first, *e.last);
      const AgeSpan youngest =
          b.last->serial <= e.first->serial ? AgeAt(*b.last, *e.first) : AgeSpan{0, 0, 0};
      AppendAge(youngest, r.age_reckoned);
      if (!(youngest == oldest)) {
        r.age_reckoned += " to ";
        AppendAge(oldest, r.age_reckoned);
      }
      over_120 = Over(youngest, 120);
    }
  }

  // The birth from the event date and the age.
  if (dated && age.status == AgeValue::Status::kRead) {
    if (age.youngest && age.youngest->years > 120)
      over_120 = true;
    const bool counts_ok =
        (!age.youngest || Reckonable(*age.youngest)) && (!age.oldest || Reckonable(*age.oldest));
    if (!counts_ok) {
      Add(r, ProblemKind::kAgeBeyond,
          "the age " + Quoted(r.age) + " is beyond what can be reckoned");
    } else {
      DaySpan estimate;
      bool refused = false;
      if (e.first && age.oldest) {
        estimate.first =
            BirthFrom(*e.first, *age.oldest, !date.first_day_given || !age.to_the_day, false);
        refused |= !estimate.first;
      }
      if (e.last && age.youngest) {
        estimate.last =
            BirthFrom(*e.last, *age.youngest, !date.last_day_given || !age.to_the_day, true);
        refused |= !estimate.last;
      }
      if (refused) {
        Add(r, ProblemKind::kEncodeRefused);
      } else if (estimate.first || estimate.last) {
        AppendSpan(estimate, tree_.version7, r.birth_estimated);
        out.estimate = estimate;
        if (k.has_birth && !is_birth) {
          const bool apart =
              (estimate.last && b.first && estimate.last->serial < b.first->serial) ||
              (estimate.first && b.last && estimate.first->serial > b.last->serial);
          if (apart)
            Add(r, ProblemKind::kAgeDisagrees,
                WithStandIns(ProblemKind::kAgeDisagrees,
                             StandIn(k.birth_tag, "BIRT", "", "the birth")));
        }
      }
    }
  }

  if (before_birth) {
    const ProblemKind kind =
        tag == "DEAT" ? ProblemKind::kDeathBeforeBirth : ProblemKind::kBeforeBirth;
    Add(r, kind, WithStandIns(kind, StandIn(k.birth_tag, "BIRT", "", "the birth")));
  }
  if (dated && tag == "BURI" && k.has_death && std::string_view(k.death_tag) == "DEAT" && e.last &&
      k.death.first && e.last->serial < k.death.first->serial)
    Add(r, ProblemKind::kBurialBeforeDeath);
  // An event after every day the death allows: a census, a marriage.
  if (dated && k.has_death && !is_birth && !the_birth && !AfterDeathAllowed(tag) && e.first &&
      k.death.last && e.first->serial > k.death.last->serial)
    Add(r, ProblemKind::kAfterDeath,
        WithStandIns(ProblemKind::kAfterDeath, StandIn(k.death_tag, "DEAT", "", "the death")));
  if (dated && spouse && tag == "MARR" && known_[*spouse].has_death && e.first &&
      known_[*spouse].death.last && e.first->serial > known_[*spouse].death.last->serial)
    Add(r, ProblemKind::kMarriageAfterSpouseDeath,
        WithStandIns(ProblemKind::kMarriageAfterSpouseDeath,
                     StandIn(known_[*spouse].death_tag, "DEAT", "the spouse's", "a death")));
  if (dated && the_birth)
    ParentChecks(person, e, r);
  if (over_120)
    Add(r, ProblemKind::kOver120);
}

void Reckoner::ParentChecks(std::size_t child, const DaySpan& birth, ReportRow& r) const {
  const Parents& parents = parents_[child];
  const std::string child_note = StandIn(known_[child].birth_tag, "BIRT", "", "the birth");
  // The notes of the stand-ins a problem used, the child's and a parent's.
  const auto notes = [&](std::string_view parent_note) {
    std::string all = child_note;
    if (!all.empty() && !parent_note.empty())
      all += "; ";
    all += parent_note;
    return all;
  };
  // On a loop of ancestors the ages along it say nothing.
  const auto checked = [&](std::optional<std::size_t> parent) {
    return parent && !SameLoop(child, *parent);
  };
  const auto under_12 = [&](std::optional<std::size_t> parent) {
    if (!checked(parent) || !known_[*parent].has_birth || !birth.last ||
        !known_[*parent].birth.first)
      return false;
    const Day& parent_born = *known_[*parent].birth.first;  // the oldest the parent can be
    if (birth.last->serial < parent_born.serial)
      return true;
    return Below(AgeAt(parent_born, *birth.last), 12);
  };
  if (under_12(parents.mother))
    Add(r, ProblemKind::kMotherUnder12,
        WithStandIns(ProblemKind::kMotherUnder12,
                     notes(StandIn(known_[*parents.mother].birth_tag, "BIRT", "the mother's",
                                   "her birth"))));
  if (under_12(parents.father))
    Add(r, ProblemKind::kFatherUnder12,
        WithStandIns(ProblemKind::kFatherUnder12,
                     notes(StandIn(known_[*parents.father].birth_tag, "BIRT", "the father's",
                                   "his birth"))));
  if (checked(parents.mother) && known_[*parents.mother].has_death && birth.first) {
    const Known& mother = known_[*parents.mother];
    if (mother.death.last && birth.first->serial > mother.death.last->serial)
      Add(r, ProblemKind::kAfterMotherDeath,
          WithStandIns(ProblemKind::kAfterMotherDeath,
                       notes(StandIn(mother.death_tag, "DEAT", "the mother's", "her death"))));
  }
  if (checked(parents.father) && known_[*parents.father].has_death && birth.first) {
    const Known& father = known_[*parents.father];
    if (father.death.last) {
      const CalendarDate a_year_on = CalcEventDate(father.death.last->written, 1, 0, 0);
      const std::optional<Day> limit =
          MakeDay(father.death.last->calendar, a_year_on.year, a_year_on.month, a_year_on.day);
      if (limit && birth.first->serial > limit->serial)
        Add(r, ProblemKind::kYearAfterFatherDeath,
            WithStandIns(ProblemKind::kYearAfterFatherDeath,
                         notes(StandIn(father.death_tag, "DEAT", "the father's", "his death"))));
    }
  }
}

std::size_t Reckoner::PersonRows(std::size_t i, std::vector<Pending>& kept,
                                 std::vector<Annotation>& annotations) const {
  const Person& p = tree_.people[i];
  std::size_t used = 0;
  const auto next = [&]() -> Pending& {
    if (used == kept.size())
      kept.emplace_back();
    return kept[used++];
  };
  bool birth_seen = false;
  bool has_birth_date = false;
  std::optional<LinePlace> dateless_birth;
  const Known& known = known_[i];
  std::size_t at = 0;
  for (const Event& e : tree_.EventsOf(p)) {
    const std::size_t event = at++;
    if (e.tag() == "BIRT") {
      // A BIRT with an empty DATE line (a 7.0 date given only as a PHRASE)
      // gives no birth date, and takes no second DATE line either.
      if (!e.date().empty())
        has_birth_date = true;
      else if (!e.has_date_line() && !dateless_birth)
        dateless_birth = e.place();
    }
    if (e.date().empty() && e.age().empty())
      continue;
    // The first dated event of the birth or what stands in for it carries
    // the family checks, and has no age at itself.
    const bool the_birth = e.tag() == known_[i].birth_tag && !birth_seen && !e.date().empty();
    if (the_birth)
      birth_seen = true;
    const bool is_birth = e.tag() == "BIRT" || the_birth;
    // The birth's and the death's dates were read for Known.
    const bool birth_read = known.birth_event != Known::kNoEvent && event == known.birth_event;
    const bool death_read = known.death_event != Known::kNoEvent && event == known.death_event;
    const DaySpan* read = birth_read ? &known.birth : death_read ? &known.death : nullptr;
    Reckon(next(), read, birth_read ? known.birth_days : known.death_days, i, e.tag(), e.date(),
           e.age(), is_birth, the_birth);
  }
  for (const std::size_t f : spouse_of_[i]) {
    const Family& fam = tree_.families[f];
    const bool husband = fam.husband == i;
    const std::optional<std::size_t> spouse = husband ? fam.wife : fam.husband;
    for (const FamilyEvent& e : fam.events) {
      const std::string_view age = husband ? e.husband_age : e.wife_age;
      if (e.date.empty() && age.empty())
        continue;
      Reckon(next(), nullptr, 0, i, e.tag, e.date, age, false, false,
             spouse != i ? spouse : std::nullopt);
    }
  }

  const std::span<Pending> rows(kept.data(), used);
  // A person on a loop of ancestors: said on the row of their birth, or
  // their first row.
  if (loop_[i] != 0 && !rows.empty()) {
    std::size_t at = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (rows[r].the_birth) {
        at = r;
        break;
      }
    Add(rows[at].row, ProblemKind::kOwnAncestor);
  }

  // The birth that all estimates share, for a person without a birth date.
  if (!has_birth_date) {
    DaySpan shared;
    bool any = false, one_calendar = true;
    Calendar calendar = Calendar::kGregorian;
    std::vector<std::string_view> tags;
    for (const Pending& r : rows) {
      if (!r.estimate)
        continue;
      const DaySpan& s = *r.estimate;
      const Day& sample = s.first ? *s.first : *s.last;
      if (!any)
        calendar = sample.calendar;
      else if (sample.calendar != calendar)
        one_calendar = false;
      any = true;
      if (s.first && (!shared.first || s.first->serial > shared.first->serial))
        shared.first = s.first;
      if (s.last && (!shared.last || s.last->serial < shared.last->serial))
        shared.last = s.last;
      if (std::find(tags.begin(), tags.end(), r.tag) == tags.end())
        tags.push_back(r.tag);
    }
    if (any) {
      if (shared.first && shared.last && shared.first->serial > shared.last->serial) {
        for (Pending& r : rows)
          if (r.estimate)
            Add(r.row, ProblemKind::kNoSharedBirth);
      } else {
        const Calendar in = one_calendar ? calendar : Calendar::kGregorian;
        if (shared.first)
          shared.first = DayInCalendar(shared.first->serial, in);
        if (shared.last)
          shared.last = DayInCalendar(shared.last->serial, in);
        Annotation a;
        a.new_birth = !dateless_birth;
        a.after = dateless_birth ? *dateless_birth : p.last_line;
        a.date = SpanText(shared, tree_.version7);
        a.note = "Estimated by Orvane from the age at ";
        for (std::size_t t = 0; t < tags.size(); ++t) {
          if (t > 0)
            a.note += t + 1 == tags.size() ? " and " : ", ";
          a.note += tags[t];
        }
        annotations.push_back(std::move(a));
      }
    }
  }
  return used;
}

}  // namespace

std::vector<Annotation> ReckonTree(const Tree& tree,
                                   const std::function<void(const ReportRow&)>& row) {
  const Reckoner reckoner(tree, 1);
  std::vector<Annotation> annotations;
  std::vector<Pending> rows;
  for (std::size_t i = 0; i < tree.people.size(); ++i) {
    const std::size_t n = reckoner.PersonRows(i, rows, annotations);
    for (std::size_t k = 0; k < n; ++k)
      row(rows[k].row);
  }
  return annotations;
}

unsigned ReckonThreads(unsigned wanted) {
  if (wanted == 0)
    wanted = UsableCores();
  return std::clamp<unsigned>(wanted, 1, 8);
}

unsigned ReckonSlots(unsigned wanted) {
  return 2 * ReckonThreads(wanted);
}

std::vector<Annotation> ReckonTree(
    const Tree& tree, const std::function<void(const ReportRow&, std::string& text)>& format,
    const std::function<void(std::string_view text)>& write) {
  std::vector<std::string> texts(ReckonSlots(0));
  return ReckonTree(
      tree, 0, [&](unsigned t, const ReportRow& r) { format(r, texts[t]); },
      [&](unsigned t) {
        write(texts[t]);
        texts[t].clear();
      },
      {});
}

std::vector<Annotation> ReckonTree(
    const Tree& tree, unsigned wanted, const std::function<void(unsigned, const ReportRow&)>& row,
    const std::function<void(unsigned)>& flush,
    const std::function<void(std::size_t done, std::size_t people)>& progress) {
  const Reckoner reckoner(tree, wanted);
  const std::size_t people = tree.people.size();
  std::vector<Annotation> annotations;
  // People are reckoned apart from one another: a batch at a time, split
  // among threads. While the helpers reckon a batch, the calling thread
  // hands on the batch before (its own slots of the other half), then does
  // its own share.
  const unsigned threads = ReckonThreads(wanted);
  constexpr std::size_t kShare = 2048;  // people per thread and batch
  const std::size_t step = threads * kShare;
  std::vector<std::vector<Annotation>> found(2 * threads);
  std::vector<std::exception_ptr> failed(2 * threads);
  const auto hand_on = [&](std::size_t batch) {
    const unsigned base = (batch / step) % 2 == 0 ? 0 : threads;
    for (unsigned t = base; t < base + threads; ++t) {
      if (failed[t])
        std::rethrow_exception(failed[t]);
      flush(t);
      for (Annotation& a : found[t])
        annotations.push_back(std::move(a));
      found[t].clear();
    }
    if (progress)
      progress(std::min(people, batch + step), people);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads);
  std::vector<unsigned> left;  // shares no thread could be started for
  left.reserve(threads);
  const auto join = [&] {
    for (std::thread& h : helpers)
      h.join();
    helpers.clear();
  };
  try {
    for (std::size_t batch = 0; batch < people; batch += step) {
      const unsigned base = (batch / step) % 2 == 0 ? 0 : threads;
      const auto work = [&, batch, base](unsigned t) {
        try {
          const std::size_t begin = std::min(people, batch + t * kShare);
          const std::size_t end = std::min(people, begin + kShare);
          std::vector<Pending> rows;
          for (std::size_t i = begin; i < end; ++i) {
            const std::size_t n = reckoner.PersonRows(i, rows, found[base + t]);
            for (std::size_t k = 0; k < n; ++k)
              row(base + t, rows[k].row);
          }
        } catch (...) {
          failed[base + t] = std::current_exception();
        }
      };
      left.clear();
      // With helpers at hand the calling thread only hands on; alone, it
      // does the work too.
      for (unsigned t = threads > 1 ? 0 : 1; t < threads && batch + t * kShare < people; ++t) {
        try {
          helpers.emplace_back(work, t);
        } catch (const std::system_error&) {
          left.push_back(t);  // no thread for it: the calling thread does it
        }
      }
      if (batch > 0)
        hand_on(batch - step);
      if (threads == 1)
        work(0);
      for (const unsigned t : left)
        work(t);
      join();
    }
    if (people > 0)
      hand_on((people - 1) / step * step);
  } catch (...) {
    join();
    throw;
  }
  return annotations;
}

}  // namespace orvane::gedcom

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The reckoning core, the conversions and the whole Update command, without
// Qt. Each benchmark cycles through a small table of realistic inputs, so
// that neither the compiler nor the branch predictor sees one constant case.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <exception>
#include <string>

#include "reckoning/conversions.h"
#include "reckoning/reckoning.h"
#include "reckoning/update_command.h"

namespace orvane {
namespace {

namespace chr = std::chrono;

const FixedClock kToday{chr::year{2026} / 12 / 22};
const TFormatSettings kDefaults{};

// Dates as the window's fields hold them, month first.
constexpr std::array<const char*, 8> kDateTexts = {
    "03/15/1950", "03/15/1990", " 1/05/2000", "12/31/1899",
    "02/29/2000", "10/ 1/1066", "07/04/  76", " 6/ 6/1944",
};
constexpr std::array<CalendarDate, 8> kBirths = {{
    {1950, 3, 15},
    {1899, 12, 31},
    {2000, 1, 31},
    {1066, 10, 14},
    {1812, 2, 29},
    {1999, 5, 31},
    {1776, 7, 4},
    {1944, 6, 6},
}};
constexpr std::array<CalendarDate, 8> kEvents = {{
    {1990, 3, 15},
    {1901, 1, 1},
    {2000, 4, 1},
    {1087, 9, 9},
    {1881, 4, 3},
    {1999, 6, 30},
    {1851, 3, 30},
    {2024, 6, 6},
}};
// Ages as family historians meet them, and the largest that the fields hold,
// on which the day borrow and carry loops do the most work.
constexpr std::array<std::array<int, 3>, 8> kTypicalAges = {{
    {40, 2, 5},
    {0, 0, 10},
    {0, 1, 0},
    {72, 11, 30},
    {21, 0, 0},
    {3, 0, 0},
    {18, 6, 14},
    {0, 0, 0},
}};
constexpr std::array<std::array<int, 3>, 8> kLargestAges = {{
    {999, 999, 999},
    {0, 0, 999},
    {999, 0, 999},
    {0, 999, 999},
    {999, 999, 999},
    {0, 0, 999},
    {999, 0, 999},
    {0, 999, 999},
}};

// The table of ages that the benchmark's argument names: 0 typical, 1 largest.
const std::array<std::array<int, 3>, 8>& Ages(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "typical ages" : "counts of 999");
  return state.range(0) == 0 ? kTypicalAges : kLargestAges;
}

constexpr std::array<const char*, 8> kCountTexts = {"0",   "40",  " 12", "999",
                                                    "  1", "  7", "365", "2"};

void BM_CalcAgeAtEvent(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    CalendarDate birth = kBirths[i % kBirths.size()];
    CalendarDate event = kEvents[i % kEvents.size()];
    benchmark::DoNotOptimize(birth);
    benchmark::DoNotOptimize(event);
    benchmark::DoNotOptimize(CalcAgeAtEvent(birth, event));
    ++i;
  }
}
BENCHMARK(BM_CalcAgeAtEvent);

void BM_CalcBirthDate(benchmark::State& state) {
  const auto& ages = Ages(state);
  std::size_t i = 0;
  for (auto _ : state) {
    CalendarDate event = kEvents[i % kEvents.size()];
    std::array<int, 3> age = ages[i % ages.size()];
    benchmark::DoNotOptimize(event);
    benchmark::DoNotOptimize(age);
    benchmark::DoNotOptimize(CalcBirthDate(event, age[0], age[1], age[2]));
    ++i;
  }
}
BENCHMARK(BM_CalcBirthDate)->Arg(0)->Arg(1);

void BM_CalcEventDate(benchmark::State& state) {
  const auto& ages = Ages(state);
  std::size_t i = 0;
  for (auto _ : state) {
    CalendarDate birth = kBirths[i % kBirths.size()];
    std::array<int, 3> age = ages[i % ages.size()];
    benchmark::DoNotOptimize(birth);
    benchmark::DoNotOptimize(age);
    benchmark::DoNotOptimize(CalcEventDate(birth, age[0], age[1], age[2]));
    ++i;
  }
}
BENCHMARK(BM_CalcEventDate)->Arg(0)->Arg(1);

void BM_ReadDate(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const char* text = kDateTexts[i % kDateTexts.size()];
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(ReadDate(text, kDefaults, kToday));
    ++i;
  }
}
BENCHMARK(BM_ReadDate);

void BM_StrToInt(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const char* text = kCountTexts[i % kCountTexts.size()];
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(StrToInt(text));
    ++i;
  }
}
BENCHMARK(BM_StrToInt);

void BM_WriteAnswerText(benchmark::State& state) {
  const std::array<CalendarDate, 8> dates{{
      {1999, 12, 26},
      {2000, 3, 3},
      {999, 12, 25},
      {2001, 9, 1},
      {1890, 3, 5},
      {1066, 10, 14},
      {1944, 6, 6},
      {9999, 12, 31},
  }};
  std::size_t i = 0;
  char out[kMaxAnswerText];
  for (auto _ : state) {
    const UpdateResult result{UpdateResult::Kind::EventDate, {}, dates[i % dates.size()]};
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(WriteAnswerText(result, out));
    benchmark::ClobberMemory();
    ++i;
  }
}
BENCHMARK(BM_WriteAnswerText);

// The texts of the window's fields in one run of the command.
struct Fields {
  const char* birth;
  const char* event;
  const char* years;
  const char* months;
  const char* days;
};

// Realistic runs of each mode, every one answered without an error.
constexpr std::array<Fields, 4> kAgeRuns = {{
    {"03/15/1950", "03/15/1990", "0", "0", "0"},
    {" 1/31/2000", " 4/ 1/2000", "0", "0", "0"},
    {"12/31/1899", " 1/ 1/1901", "0", "0", "0"},
    {"07/04/1776", "03/30/1851", "0", "0", "0"},
}};
constexpr std::array<Fields, 4> kBirthRuns = {{
    {"  /  /    ", "01/05/2000", "0", "0", "10"},
    {"  /  /    ", "03/30/1851", "74", "8", "26"},
    {"  /  /    ", "06/06/1944", " 21", "0", "0"},
    {"  /  /    ", "10/14/1066", "999", "11", "30"},
}};
constexpr std::array<Fields, 4> kEventRuns = {{
    {"01/31/2000", "  /  /    ", "0", "1", "0"},
    {"03/15/1950", "  /  /    ", "40", "2", "5"},
    {"02/29/2000", "  /  /    ", "0", "0", "0"},
    {" 6/ 6/1944", "  /  /    ", "80", "11", "365"},
}};

// The whole command, one run per iteration with its answer text, in the mode
// given by the range: 0 Age at Event, 1 Birth Date, 2 Event Date.
void BM_RunUpdateCommand(benchmark::State& state) {
  const std::array<Fields, 4>* runs = &kAgeRuns;
  UpdateMode mode = UpdateMode::kAge;
  switch (state.range(0)) {
    case 0:
      state.SetLabel("Age at Event");
      break;
    case 1:
      mode = UpdateMode::kBirth;
      runs = &kBirthRuns;
      state.SetLabel("Birth Date");
      break;
    default:
      mode = UpdateMode::kEvent;
      runs = &kEventRuns;
      state.SetLabel("Event Date");
      break;
  }
  const auto run = [&](const Fields& f) {
    return RunUpdateCommand(mode, {f.birth, f.event, f.years, f.months, f.days}, kDefaults, kToday);
  };
  // Every run must answer; an error would measure the failure instead.
  for (const Fields& fields : *runs) {
    if (const UpdateOutcome outcome = run(fields); !outcome.ok()) {
      state.SkipWithError(MessageOf(*outcome.error).c_str());
      return;
    }
  }
  std::size_t i = 0;
  char answer[kMaxAnswerText];
  for (auto _ : state) {
    const Fields* fields = &(*runs)[i % runs->size()];
    benchmark::DoNotOptimize(fields);
    const UpdateOutcome outcome = run(*fields);
    benchmark::DoNotOptimize(WriteAnswerText(outcome.result, answer));
    benchmark::ClobberMemory();
    ++i;
  }
}
BENCHMARK(BM_RunUpdateCommand)->DenseRange(0, 2);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();

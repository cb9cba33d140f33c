// orvane-calc: the Update command on texts given as arguments.
//
//   orvane-calc MODE [--birth TEXT] [--event TEXT] [--years TEXT]
//                    [--months TEXT] [--days TEXT]
//                    [--date-separator C] [--short-date-format FORMAT]
//
// Each field option takes the text that the window's field would hold; a
// field not given holds its start text. The answer goes to standard output;
// a conversion error goes to standard error as the error box would show it.
#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string_view>

#include "reckoning/clock.h"
#include "reckoning/regional_settings.h"

namespace orvane::cli {

enum ExitStatus : int { kAnswered = 0, kConversionError = 1, kUsageError = 2 };

// What the tool takes from its surroundings, so that tests can set it.
struct Environment {
  std::function<RegionalKeys()> regional_keys = ReadSystemRegionalKeys;
  const Clock* clock = nullptr;  // the system clock when null
};

// Runs one call; `args` are the arguments after the program name.
int RunCalc(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
            const Environment& env = {});

}  // namespace orvane::cli

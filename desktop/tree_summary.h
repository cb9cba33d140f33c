// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A tree's report summed up in words for the tree window, from the counts
// the GEDCOM library gives:
//
//   "1,204 people, 3,871 events, 3,102 rows reckoned; 212 births estimated;
//    9 problems: 3 death before birth, 6 burial before death;
//    2 warnings: 1 unknown tag, 1 level jumps"
//
// Each kind is named by its words in the library's tables (gedcom/problems.h),
// in the tables' order, only where it was found; "no problems" where none
// was, and the warnings are left out where there are none. A problem is one
// kind on one row, so a row with two kinds counts twice.
#pragma once

#include <cstdint>
#include <string>

#include "gedcom/report.h"

namespace orvane::win {

// 1234567 -> "1,234,567".
std::string GroupedCount(std::uint64_t n);

std::string SummaryText(const gedcom::ReportSummary& summary);

}  // namespace orvane::win

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// orvane-calc gedcom: every person of a GEDCOM family tree reckoned.
//
//   orvane-calc gedcom [--input FILE|-] [--output FILE|-] [--annotate OUT.ged]
//                      [--delimiter ,|tab|;] [FILE]
//
// Reads the tree (gedcom/tree.h) from FILE or standard input and writes the
// report of gedcom/reckon.h as delimited text: UTF-8, a header row, fields
// quoted as in RFC 4180, to FILE or standard output (cli/output_target.h:
// a file appears only once complete). --annotate also writes a copy of the
// tree with the estimated births added (gedcom/annotate.h); the two replace
// their files together (CommitTogether), and an output that is the tree or
// the other output is refused before anything is read (RefuseSameFiles). Warnings about the
// file's lines go to standard error, each naming its line.
//
// Exit status: 0 when the report was written (problems of the data are its
// content); 2 for wrong usage (UsageError), input that cannot be read or is
// not GEDCOM, and output that cannot be written (FileError).
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "cli/calc_cli.h"

namespace orvane::cli {

int RunGedcom(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
              std::ostream& err, const Environment& env);

}  // namespace orvane::cli

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The standard streams of the process as C++ streams, for the forms that
// read and write through streams (the batch, the tree). They pass every
// byte straight to the C library's stdin, stdout and stderr, as the
// standard library's own std::cin, std::cout and std::cerr do; they are
// made when first asked for, so that a call that never needs them (one
// calculation) builds no stream and no locale object at all.
#pragma once

#include <istream>
#include <ostream>

namespace orvane::cli {

std::istream& StandardInput();
std::ostream& StandardOutput();
std::ostream& StandardError();

}  // namespace orvane::cli

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A copy of a GEDCOM file with the estimated births added: every line of the
// file comes out byte for byte as it went in, and the added lines are written
// in the file's own character form (UTF-16 in its byte order, or the bytes of
// ASCII, which every other form shares) with the line end of the line they
// follow.
#pragma once

#include <functional>
#include <istream>
#include <span>
#include <string_view>

#include "gedcom/reckon.h"
#include "gedcom/tree.h"

namespace orvane::gedcom {

// Copies `in` (the file as `tree` was read from it) to `write`, a block at a
// time, adding the annotations, which stand in file order. False when `in`
// cannot be read; what `write` throws goes on to the caller.
bool WriteAnnotated(std::istream& in, const std::function<void(std::string_view)>& write,
                    const Tree& tree, std::span<const Annotation> annotations);

}  // namespace orvane::gedcom

// A copy of a GEDCOM file with the estimated births added: every line of the
// file comes out byte for byte as it went in, and the added lines are written
// in the file's own character form (UTF-16 in its byte order, or the bytes of
// ASCII, which every other form shares) with the line end of the line they
// follow.
#pragma once

#include <istream>
#include <ostream>
#include <span>

#include "gedcom/reckon.h"
#include "gedcom/tree.h"

namespace orvane::gedcom {

// Copies `in` (the file as `tree` was read from it) to `out`, adding the
// annotations, which stand in file order. False when `in` cannot be read;
// `out`'s state tells whether the copy could be written.
bool WriteAnnotated(std::istream& in, std::ostream& out, const Tree& tree,
                    std::span<const Annotation> annotations);

}  // namespace orvane::gedcom

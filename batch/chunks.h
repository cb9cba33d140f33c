// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The stretches of an input that several threads read at once.
//
// `StretchReader` lays a grid of stretches of a fixed size over the input
// and says where the chunk of each begins and ends: just after a line end,
// so that a chunk most likely starts a record. Each thread finds the bounds
// of its own chunk from a small look-back at the input, without talking to
// the others, and the chunks meet without a gap or an overlap.
//
// It knows nothing of records: whether a chunk really starts one is for the
// taker to check (batch/parallel.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "batch/csv.h"

namespace orvane::batch {

// Where a chunk stands in the input, counted from the stretches' start.
struct ChunkBounds {
  std::uint64_t from = 0, to = 0;
};

// The bytes from `start` to `end` of a positioned source, in stretches of
// `size` bytes. Stretch k's nominal start is `start` + k × `size`; its chunk
// begins just after the last line end in the look-back (the `LookBack()`
// bytes before the nominal start), or at the nominal start when they hold
// none. The chunk before it ends there by the same rule.
class StretchReader {
 public:
  StretchReader(PositionedSource& source, std::uint64_t start, std::uint64_t end, std::size_t size);

  // At least 1 (an empty chunk for an empty stretch).
  std::uint64_t Count() const { return count_; }
  std::size_t LookBack() const { return look_back_; }

  // The chunk of stretch `k` (below `Count()`). Throws FileError.
  ChunkBounds Bounds(std::uint64_t k) const;

 private:
  // Where the chunk of the stretch with nominal start `nominal` begins.
  std::uint64_t Cut(std::uint64_t k) const;

  PositionedSource& source_;
  std::uint64_t start_, end_;
  std::size_t size_, look_back_;
  std::uint64_t count_;
};

}  // namespace orvane::batch

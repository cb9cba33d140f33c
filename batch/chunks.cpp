// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/chunks.h"

#include <algorithm>

namespace orvane::batch {
namespace {

// Short, so that a stretch's reader reads little twice; long enough to hold
// a line end for any usual record.
constexpr std::size_t kLookBack = 4096;

}  // namespace

StretchReader::StretchReader(PositionedSource& source, std::uint64_t start, std::uint64_t end,
                             std::size_t size)
    : source_(source),
      start_(start),
      end_(std::max(start, end)),
      size_(std::max<std::size_t>(size, 1)),
      look_back_(std::min(size_, kLookBack)),
      count_(std::max<std::uint64_t>((end_ - start_ + size_ - 1) / size_, 1)) {}

std::uint64_t StretchReader::Cut(std::uint64_t k) const {
  if (k == 0)
    return start_;
  if (k >= count_)
    return end_;
  const std::uint64_t nominal = start_ + k * size_;
  char before[kLookBack];
  const std::size_t got =
      std::min(source_.ReadAt(nominal - look_back_, before, look_back_), look_back_);
  const std::size_t lf = std::string_view(before, got).rfind('\n');
  return lf == std::string_view::npos ? nominal : nominal - got + lf + 1;
}

ChunkBounds StretchReader::Bounds(std::uint64_t k) const {
  return {Cut(k) - start_, Cut(k + 1) - start_};
}

}  // namespace orvane::batch

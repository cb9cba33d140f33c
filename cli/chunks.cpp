#include "cli/chunks.h"

#include <algorithm>

namespace orvane::cli {

ChunkCutter::ChunkCutter(ByteSource& source, std::string_view first, std::uint64_t start,
                         std::size_t size)
    : source_(source),
      carry_(first.begin(), first.end()),
      start_(start),
      size_(std::max<std::size_t>(size, 1)) {}

bool ChunkCutter::Next(Chunk& chunk) {
  // The chunk's own room is kept from one use to the next.
  if (carry_.size() > size_) {
    // Bytes handed in at the start and not yet cut: a block of them.
    chunk.bytes.assign(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(size_));
    carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(size_));
  } else {
    chunk.bytes.assign(carry_.begin(), carry_.end());
    carry_.clear();
    // Read until a block has come in (or the input ends).
    const std::size_t before = chunk.bytes.size();
    while (!at_end_ && chunk.bytes.size() < before + size_) {
      const std::size_t have = chunk.bytes.size();
      chunk.bytes.resize(before + size_);
      const std::size_t got = source_.Read(chunk.bytes.data() + have, chunk.bytes.size() - have);
      chunk.bytes.resize(have + got);
      if (got == 0)
        at_end_ = true;
    }
    if (chunk.bytes.empty())
      return false;
    if (at_end_) {
      chunk.start = start_;
      start_ += chunk.bytes.size();
      return true;
    }
  }
  // Cut after the last line end, if the chunk has one; what follows it
  // begins the next chunk.
  const auto lf = std::find(chunk.bytes.rbegin(), chunk.bytes.rend(), '\n');
  if (lf != chunk.bytes.rend()) {
    const auto cut = lf.base();
    carry_.insert(carry_.begin(), cut, chunk.bytes.end());
    chunk.bytes.erase(cut, chunk.bytes.end());
  }
  chunk.start = start_;
  start_ += chunk.bytes.size();
  return true;
}

}  // namespace orvane::cli

#include "batch/chunks.h"

#include <algorithm>

namespace orvane::batch {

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

std::uint64_t StretchReader::CutBefore(std::uint64_t nominal, std::string_view before) const {
  const std::size_t lf = before.rfind('\n');
  return lf == std::string_view::npos ? nominal : nominal - before.size() + lf + 1;
}

void StretchReader::Read(std::uint64_t k, Chunk& chunk) const {
  const std::uint64_t nominal = start_ + k * size_;
  std::uint64_t from = nominal;
  if (k > 0) {
    char before[kLookBack];
    const std::size_t got = source_.ReadAt(nominal - look_back_, before, look_back_);
    from = CutBefore(nominal, std::string_view(before, std::min(got, look_back_)));
  }
  const bool last = k + 1 >= count_;
  const std::uint64_t next = last ? end_ : nominal + size_;
  // To the next stretch's nominal start; the last one to the end.
  std::size_t want = static_cast<std::size_t>(next - from);
  if (last && want == 0)
    want = size_;
  std::size_t have = 0;
  chunk.bytes.resize(want);
  while (have < want) {
    const std::size_t got = source_.ReadAt(from + have, chunk.bytes.data() + have, want - have);
    if (got == 0)
      break;
    have += got;
    if (last && have == want) {  // the input may have grown
      want += size_;
      chunk.bytes.resize(want);
    }
  }
  chunk.bytes.resize(have);
  if (!last && have == want) {
    // End where the next stretch's chunk begins.
    const std::size_t tail = std::min(look_back_, have);
    const std::uint64_t cut =
        CutBefore(next, std::string_view(chunk.bytes.data() + have - tail, tail));
    chunk.bytes.resize(static_cast<std::size_t>(cut - from));
  }
  chunk.start = from - start_;
}

}  // namespace orvane::batch

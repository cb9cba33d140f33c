// Chunks of an input for work on several threads, handed back in order.
//
// `ChunkCutter` cuts what a source gives into chunks that end just after a
// line end (or hold a whole block when it has none), so that a chunk most
// likely starts a record. `OrderedWork` runs a piece of work on each chunk on
// worker threads and hands the results back in the order the chunks came,
// with at most `window` chunks made and not yet released: memory stays
// bounded however long the input is.
//
// Neither knows anything of records: whether a chunk really starts one is
// for the taker to check (batch/parallel.h).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "batch/csv.h"

namespace orvane::batch {

struct Chunk {
  std::uint64_t start = 0;  // where its first byte stands in the input
  ByteBuffer bytes;
};

class ChunkCutter {
 public:
  // `first`: bytes already read from the source, which come first; they stand
  // at `start` in the input.
  ChunkCutter(ByteSource& source, std::string_view first, std::uint64_t start, std::size_t size);

  // Fills `chunk` (its room is reused) with the next chunk; false when the
  // input has no more bytes.
  bool Next(Chunk& chunk);

 private:
  ByteSource& source_;
  ByteBuffer carry_;  // read, after the last line end of the chunk before
  std::uint64_t start_;
  std::size_t size_;
  bool at_end_ = false;
};

// The bytes from `start` to `end` of a positioned source, in stretches of
// `size` bytes, each of which any thread can read as a chunk on its own.
// Stretch k's nominal start is `start` + k × `size`; its chunk begins just
// after the last line end in the look-back (the `LookBack()` bytes before
// the nominal start), or at the nominal start when they hold none. The
// chunk before it ends there by the same rule, so the chunks meet without
// their readers talking to each other. The last chunk runs on to the end of
// the input, should that have grown past `end`.
class StretchReader {
 public:
  StretchReader(PositionedSource& source, std::uint64_t start, std::uint64_t end, std::size_t size);

  // At least 1: the input may have grown past an empty stretch.
  std::uint64_t Count() const { return count_; }
  std::size_t LookBack() const { return look_back_; }

  // Fills `chunk` (its room is reused) with stretch `k` (below `Count()`);
  // its start is counted from `start`.
  void Read(std::uint64_t k, Chunk& chunk) const;

 private:
  // Where the chunk of the stretch with nominal start `nominal` begins,
  // `before` holding the look-back's bytes.
  std::uint64_t CutBefore(std::uint64_t nominal, std::string_view before) const;

  PositionedSource& source_;
  std::uint64_t start_, end_;
  std::size_t size_, look_back_;
  std::uint64_t count_;
};

// Jobs made by one producer thread, worked on by worker threads, and taken
// in order by one consumer. Each job and its result live in one of `window`
// slots, which are reused: their room (buffers) is kept from one job to the
// next.
template <class Job, class Result>
class OrderedWork {
 public:
  using Work = std::function<void(const Job&, Result&)>;

  // Starts `threads` worker threads (at least 1).
  OrderedWork(unsigned threads, std::size_t window, Work work)
      : work_(std::move(work)), slots_(window < 1 ? 1 : window) {
    for (unsigned i = 0; i < (threads < 1 ? 1 : threads); ++i)
      threads_.emplace_back([this] { Serve(); });
  }
  ~OrderedWork() {
    Stop();
    for (std::thread& t : threads_)
      t.join();
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // For the producer: waits for a free slot and lets `fill` make the next
  // job in it; false, and no job, when `fill` says there is none or the work
  // is stopped.
  template <class Fill>
  bool Produce(Fill&& fill) {
    std::size_t index = 0;
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [&] { return stopping_ || pushed_ - taken_ < slots_.size(); });
      if (stopping_)
        return false;
      index = pushed_ % slots_.size();
    }
    // The slot is free: no other thread looks at it until it is published.
    Slot& slot = slots_[index];
    if (!fill(slot.job))
      return false;
    {
      std::lock_guard lock(mutex_);
      slot.done = false;
      slot.error = nullptr;
      ++pushed_;
    }
    work_ready_.notify_one();
    return true;
  }
  // For the producer: there will be no more jobs; `error`, if any, is
  // rethrown to the consumer after the last job.
  void Finish(std::exception_ptr error = nullptr) {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
      producer_error_ = error;
    }
    done_.notify_all();
  }

  // For the consumer: waits for the oldest job not yet released and shows it
  // and its result; false once the producer has finished and every job is
  // released. Rethrows what the work on the job threw (or the producer).
  bool Next(const Job*& job, Result*& result) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
      return stopping_ || (taken_ < pushed_ && slots_[taken_ % slots_.size()].done) ||
             (finished_ && taken_ == pushed_);
    });
    if (taken_ == pushed_ || stopping_) {
      if (producer_error_)
        std::rethrow_exception(std::exchange(producer_error_, nullptr));
      return false;
    }
    Slot& slot = slots_[taken_ % slots_.size()];
    if (slot.error)
      std::rethrow_exception(std::exchange(slot.error, nullptr));
    job = &slot.job;
    result = &slot.result;
    return true;
  }
  // For the consumer: done with the job `Next` showed; its slot is free.
  void Release() {
    {
      std::lock_guard lock(mutex_);
      ++taken_;
    }
    room_.notify_one();
  }

  // Ends the work: a waiting producer or consumer returns false.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    room_.notify_all();
    done_.notify_all();
  }

 private:
  struct Slot {
    Job job;
    Result result;
    bool done = false;
    std::exception_ptr error;
  };

  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [&] { return stopping_ || started_ < pushed_; });
      if (stopping_)
        return;
      Slot& slot = slots_[started_++ % slots_.size()];
      lock.unlock();
      std::exception_ptr error;
      try {
        work_(slot.job, slot.result);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      slot.error = error;
      slot.done = true;
      done_.notify_all();
    }
  }

  Work work_;
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_ready_, room_, done_;
  // Counts of jobs, in order: taken <= started, both <= pushed.
  std::size_t pushed_ = 0, started_ = 0, taken_ = 0;
  bool finished_ = false, stopping_ = false;
  std::exception_ptr producer_error_;
};

}  // namespace orvane::batch

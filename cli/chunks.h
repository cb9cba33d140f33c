// Chunks of an input for work on several threads, handed back in order.
//
// `ChunkCutter` cuts what a source gives into chunks that end just after a
// line end (or hold a whole block when it has none), so that a chunk most
// likely starts a record. `OrderedWork` runs a piece of work on each chunk on
// worker threads and hands the results back in the order the chunks came,
// with at most `window` chunks pushed and not yet taken back: memory stays
// bounded however long the input is.
//
// Neither knows anything of records: whether a chunk really starts one is
// for the taker to check (cli/parallel_batch.h).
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

#include "cli/csv.h"

namespace orvane::cli {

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
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_)
      t.join();
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // Whether a job can be pushed without waiting.
  bool HasRoom() const { return pushed_ - taken_ < slots_.size(); }
  // Jobs pushed and not yet taken back.
  std::size_t Pending() const { return pushed_ - taken_; }

  // Queues `job`. Preconditions: HasRoom().
  void Push(Job&& job) {
    {
      std::lock_guard lock(mutex_);
      Slot& slot = slots_[pushed_ % slots_.size()];
      slot.job = std::move(job);
      slot.done = false;
      slot.error = nullptr;
      ++pushed_;
    }
    work_ready_.notify_one();
  }

  // Waits for the oldest job not yet taken and hands back it and its result
  // (moved out, so that their room can be reused); rethrows what the work
  // threw. Preconditions: Pending() > 0.
  void Take(Job& job, Result& result) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[taken_ % slots_.size()];
    done_.wait(lock, [&] { return slot.done; });
    ++taken_;
    std::swap(job, slot.job);
    std::swap(result, slot.result);
    if (slot.error)
      std::rethrow_exception(std::exchange(slot.error, nullptr));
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
  std::condition_variable work_ready_, done_;
  // Counts of jobs, in order: taken <= started... <= pushed.
  std::size_t pushed_ = 0, started_ = 0, taken_ = 0;
  bool stopping_ = false;
};

}  // namespace orvane::cli

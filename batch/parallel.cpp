// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace orvane::batch {
namespace {

// The bytes of a positioned source from one offset to another (or to its
// end), as a reader's source.
class RangeSource final : public ByteSource {
 public:
  explicit RangeSource(PositionedSource& source) : source_(source) {}
  void Reset(std::uint64_t from, std::uint64_t to) {
    pos_ = from;
    end_ = to;
  }
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::uint64_t left = end_ - pos_;
    const std::size_t n =
        source_.ReadAt(pos_, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, left)));
    pos_ += n;
    return n;
  }

 private:
  PositionedSource& source_;
  std::uint64_t pos_ = 0, end_ = 0;
};

// Appends to a string.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Write(std::string_view bytes) override { out_.append(bytes); }

 private:
  std::string& out_;
};

// What a worker made of one chunk, read as if it started a record; one of
// the window's slots, whose room is kept from one chunk to the next.
struct Slot {
  static constexpr std::uint64_t kEmpty = std::numeric_limits<std::uint64_t>::max();

  ChunkBounds bounds;
  std::string output;  // what did not fit the writer's buffer
  std::optional<StringSink> sink;
  std::optional<CsvWriter> writer;
  RowTally tally;              // lines counted from 1 at the chunk's start
  std::uint64_t consumed = 0;  // bytes of the chunk read as whole records
  std::uint64_t lines = 0;     // line ends within them
  std::optional<EInputError> error;
  std::exception_ptr failure;    // what the work threw (a read that failed)
  std::uint64_t ready = kEmpty;  // the stretch whose result it holds
  // Told when the slot's result is ready (the writer waits for it) and when
  // it is free again (the worker with the next stretch for it waits): one
  // waiter each, so that no other thread is woken for nothing.
  std::condition_variable changed;
};

class ParallelRun {
 public:
  ParallelRun(PositionedSource& input, std::uint64_t body_start, std::uint64_t body_end,
              char delimiter, std::string_view line_end, const RowPlan& plan,
              const ParallelOptions& options)
      : input_(input),
        body_start_(body_start),
        stretches_(input, body_start, body_end, options.chunk_bytes),
        delimiter_(delimiter),
        plan_(plan),
        options_(options),
        slots_(std::min<std::size_t>(ChunkWindow(options.threads),
                                     static_cast<std::size_t>(stretches_.Count()))) {
    for (Slot& slot : slots_) {
      slot.sink.emplace(slot.output);
      // Its buffer holds the whole output of a chunk, which is written out
      // from there; only a record longer than that goes to `output` first.
      slot.writer.emplace(*slot.sink, delimiter, line_end, options.chunk_output_bytes);
    }
  }
  ~ParallelRun() {
    Stop();
    for (std::thread& t : threads_)
      t.join();
  }

  // Starts up to `count` workers; how many could be.
  unsigned Start(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this] { Serve(); });
      } catch (const std::system_error&) {
        break;  // no more threads: those there are do the work
      }
    }
    return static_cast<unsigned>(threads_.size());
  }

  std::uint64_t Count() const { return stretches_.Count(); }

  // For the writer: the result of stretch `k`, once it is there.
  Slot& Take(std::uint64_t k) {
    Slot& slot = slots_[k % slots_.size()];
    std::unique_lock lock(mutex_);
    slot.changed.wait(lock, [&] { return slot.ready == k; });
    if (slot.failure)
      std::rethrow_exception(slot.failure);
    return slot;
  }
  // For the writer: done with stretch `k`; its slot is free.
  void Release(std::uint64_t k) {
    {
      std::lock_guard lock(mutex_);
      taken_ = k + 1;
    }
    slots_[k % slots_.size()].changed.notify_all();
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    for (Slot& slot : slots_)
      slot.changed.notify_all();
  }

 private:
  void Serve() {
    RangeSource range(input_);
    CsvReader reader =
        CsvReader::ForBody(range, delimiter_, {options_.chunk_bytes, options_.max_record});
    reader.SetMoreMayFollow(true);
    RowReckoner rows(plan_);
    for (;;) {
      const std::uint64_t k = next_.fetch_add(1, std::memory_order_relaxed);
      if (k >= stretches_.Count())
        return;
      Slot& slot = slots_[k % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        slot.changed.wait(lock, [&] { return stopping_ || k < taken_ + slots_.size(); });
        if (stopping_)
          return;
      }
      // The slot is this worker's until it is marked ready.
      std::exception_ptr failure;
      try {
        Work(k, slot, range, reader, rows);
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        slot.failure = failure;
        slot.ready = k;
      }
      slot.changed.notify_all();
    }
  }

  void Work(std::uint64_t k, Slot& slot, RangeSource& range, CsvReader& reader, RowReckoner& rows) {
    slot.bounds = stretches_.Bounds(k);
    slot.output.clear();
    slot.writer->Discard();  // the chunk before, written or read again
    slot.tally = RowTally{};
    slot.error.reset();
    range.Reset(body_start_ + slot.bounds.from, body_start_ + slot.bounds.to);
    reader.Restart();
    try {
      while (slot.output.size() + slot.writer->Buffered().size() < options_.chunk_output_bytes &&
             reader.Next())
        rows.Row(reader, *slot.writer, slot.tally);
    } catch (const EInputError& e) {
      slot.error = e;
    }
    slot.consumed = reader.Consumed();
    slot.lines = reader.NextLine() - 1;
  }

  PositionedSource& input_;
  std::uint64_t body_start_;
  StretchReader stretches_;
  char delimiter_;
  const RowPlan& plan_;
  ParallelOptions options_;
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;
  std::atomic<std::uint64_t> next_{0};  // the next stretch a worker takes
  std::mutex mutex_;
  std::uint64_t taken_ = 0;  // stretches the writer is done with
  bool stopping_ = false;
};

}  // namespace

std::size_t ChunkWindow(unsigned threads) {
  // Four chunks a thread and four more, so that a slow chunk at the head of
  // the order (its thread put aside by other work of the machine) leaves
  // the other threads work; at most 64 (each slot holds the output of its
  // chunk, at most 0.5 MiB and most often a third of that).
  return std::min<std::size_t>(4 * std::size_t{threads} + 4, 64);
}

bool ReckonRowsInParallel(PositionedSource& input, std::uint64_t body_start, std::uint64_t body_end,
                          std::uint64_t first_line, char delimiter, const RowPlan& plan,
                          ByteSink& sink, CsvWriter& writer, RowTally& tally,
                          const ParallelOptions& options) {
  std::optional<ParallelRun> run;
  run.emplace(input, body_start, body_end, delimiter, writer.LineEnd(), plan, options);
  if (run->Start(std::clamp(options.threads, 1u, kMostThreads)) == 0)
    return false;

  // The writer's own reading, of what no accepted chunk covers: from where
  // the records really start, on through the input to its very end.
  RangeSource range(input);
  CsvReader own = CsvReader::ForBody(range, delimiter, {options.chunk_bytes, options.max_record});
  RowReckoner own_rows(plan);
  bool own_here = false;       // `own` has read to `expected`, and goes on from there
  std::uint64_t own_base = 0;  // where `own` began, from the body's start
  std::uint64_t expected = 0;  // where the next record starts, from the body's start
  std::uint64_t line = first_line;
  const auto read_own_to = [&](std::uint64_t target) {
    if (!own_here) {
      range.Reset(body_start + expected, std::numeric_limits<std::uint64_t>::max());
      own.Restart();
      own.SetNextLine(line);
      own_base = expected;
      own_here = true;
    }
    while (expected < target && own.Next()) {
      own_rows.Row(own, writer, tally);
      expected = own_base + own.Consumed();
      line = own.NextLine();
    }
    expected = own_base + own.Consumed();
    line = own.NextLine();
  };

  for (std::uint64_t k = 0; k < run->Count(); ++k) {
    Slot* taken = nullptr;
    try {
      taken = &run->Take(k);
    } catch (const std::bad_alloc&) {
      // A worker ran out of memory: the threads and their room are given
      // back, and the writer reads the rest on its own.
      break;
    }
    Slot& slot = *taken;
    if (slot.bounds.from != expected) {
      // The guess was wrong, or the reading before ran past the chunk's
      // start: read on from where the record starts, to the chunk's end.
      if (expected < slot.bounds.to)
        read_own_to(slot.bounds.to);
    } else {
      own_here = false;
      writer.Flush();
      if (!slot.output.empty())
        sink.Write(slot.output);
      sink.Write(slot.writer->Buffered());
      tally.Add(slot.tally, line);
      if (slot.error) {
        InputError error = slot.error->error();
        error.line += line - 1;
        throw EInputError(std::move(error));
      }
      expected += slot.consumed;
      line += slot.lines;
      if (expected < slot.bounds.to)
        read_own_to(slot.bounds.to);
    }
    run->Release(k);
  }
  run.reset();
  // The end of the input ends a record left unfinished (and reads what
  // came after the end the batch began with).
  read_own_to(std::numeric_limits<std::uint64_t>::max());
  return true;
}

}  // namespace orvane::batch

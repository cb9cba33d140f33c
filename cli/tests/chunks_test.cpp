/*
 * Checks that input cut into chunks can be joined again without loss, and that jobs run on several
 * threads come back in the order they were pushed. The cutter is fed from a source that returns
 * short reads, so line ends fall at many places relative to its blocks. The pool is driven from
 * one thread, which pushes while there is room and takes one result for each job pushed.
 */
#include "cli/chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvane::cli {
namespace {

// Hands out the text at most `piece` bytes at a time.
class PieceSource final : public ByteSource {
 public:
  PieceSource(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    // At the end of the text this is 0, which tells the reader that the input is over; a `piece_`
    // of 0 would therefore end it at once.
    const std::size_t n = std::min({size, piece_, text_.size() - pos_});
    text_.copy(buffer, n, pos_);
    pos_ += n;
    return n;
  }

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t pos_ = 0;
};

TEST(ChunkCutter, CutsAfterLineEndsAndLosesNothing) {
  const std::string kTexts[] = {
      "",
      "a\n",
      "no line end at all",
      "one\ntwo\nthree\nfour\nfive without end",
      "\n\n\nx\n",
      std::string(100, 'y') + "\nz\n",
  };
  for (const std::string& text : kTexts) {
    for (const std::size_t first : {std::size_t{0}, std::size_t{3}}) {
      for (const std::size_t size : {1, 2, 5, 16, 1000}) {
        // The + 1 keeps the piece above zero for the empty text.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, text.size() + 1}) {
          SCOPED_TRACE(text + " / first " + std::to_string(first) + " size " +
                       std::to_string(size) + " piece " + std::to_string(piece));
          // "a\n" is shorter than 3 bytes: all of it becomes the head and the source starts out
          // empty.
          const std::size_t head = std::min(first, text.size());
          PieceSource source(text.substr(head), piece);
          ChunkCutter cutter(source, std::string_view(text).substr(0, head), 0, size);
          std::string joined;
          Chunk chunk;
          while (cutter.Next(chunk)) {
            EXPECT_EQ(chunk.start, joined.size());
            const std::string bytes(chunk.bytes.begin(), chunk.bytes.end());
            ASSERT_FALSE(bytes.empty());
            joined += bytes;
            // A chunk ends after a line end, unless it ends the input or a
            // whole block (and what came before it) held none.
            if (bytes.back() != '\n' && joined.size() < text.size()) {
              EXPECT_EQ(bytes.find('\n'), std::string::npos) << bytes;
              EXPECT_GE(bytes.size(), size);
            }
          }
          EXPECT_EQ(joined, text);
        }
      }
    }
  }
}

TEST(OrderedWork, ResultsComeBackInOrderWithinTheWindow) {
  for (const unsigned threads : {1u, 3u, 8u}) {
    for (const std::size_t window : {std::size_t{1}, std::size_t{4}, std::size_t{10}}) {
      SCOPED_TRACE("threads " + std::to_string(threads) + " window " + std::to_string(window));
      std::atomic<int> running{0}, most{0};
      OrderedWork<int, int> work(threads, window, [&](const int& job, int& result) {
        const int now = ++running;
        int seen = most.load();
        // A failed exchange reloads `seen`, so the loop ends once `most` is at least `now`,
        // whichever thread raised it.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Later jobs often finish first.
        std::this_thread::sleep_for(std::chrono::microseconds((job * 7919) % 13 * 50));
        result = job * job;
        --running;
      });
      int next = 0, taken = 0;
      while (taken < 60) {
        while (next < 60 && work.HasRoom())
          work.Push(int{next++});
        EXPECT_LE(work.Pending(), window);
        int job = -1, result = -1;
        work.Take(job, result);
        EXPECT_EQ(job, taken);
        EXPECT_EQ(result, taken * taken);
        ++taken;
      }
      // An upper bound only: 8 threads with a window of 4 may run at most 4 jobs at once.
      EXPECT_LE(most.load(), static_cast<int>(std::min<std::size_t>(threads, window)));
    }
  }
}

TEST(OrderedWork, AnExceptionComesBackWithItsJob) {
  // The window of 6 holds all six jobs, so they are pushed without asking for room.
  OrderedWork<int, int> work(4, 6, [](const int& job, int& result) {
    if (job == 3)
      throw std::runtime_error("job 3");
    result = job;
  });
  for (int i = 0; i < 6; ++i)
    work.Push(int{i});
  for (int i = 0; i < 6; ++i) {
    int job = -1, result = -1;
    if (i == 3) {
      // The throwing Take still uses up job 3, so the next one returns job 4.
      EXPECT_THROW(work.Take(job, result), std::runtime_error);
      continue;
    }
    work.Take(job, result);
    EXPECT_EQ(result, i);
  }
}

}  // namespace
}  // namespace orvane::cli

#include "batch/chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvane::batch {
namespace {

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
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, text.size() + 1}) {
          SCOPED_TRACE(text + " / first " + std::to_string(first) + " size " +
                       std::to_string(size) + " piece " + std::to_string(piece));
          const std::size_t head = std::min(first, text.size());
          TextSource source(text.substr(head), piece);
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

// The text, read at any offset.
TEST(StretchReader, NeighboursMeetAfterLineEndsAndLoseNothing) {
  const std::string long_line(5000, 'w');  // longer than any look-back
  const std::string kTexts[] = {
      "",
      "a\n",
      "no line end at all",
      "one\ntwo\nthree\nfour\nfive without end",
      "\n\n\nx\n",
      std::string(100, 'y') + "\nz\n",
      "head\n" + long_line + "\n" + long_line + "\nend\n",
  };
  for (const std::string& text : kTexts) {
    for (const std::size_t start : {std::size_t{0}, std::size_t{3}}) {
      for (const std::size_t size : {1, 2, 5, 16, 1000, 6000}) {
        // `grown`: the input has more bytes than when the stretches were laid.
        for (const std::size_t grown : {std::size_t{0}, std::size_t{4}}) {
          SCOPED_TRACE(text.substr(0, 40) + " / start " + std::to_string(start) + " size " +
                       std::to_string(size) + " grown " + std::to_string(grown));
          const std::size_t from = std::min(start, text.size());
          const std::size_t end = text.size() - std::min(grown, text.size() - from);
          TextSource source(text);
          const StretchReader stretches(source, from, end, size);
          // Each stretch stands alone: read them from the last to the first.
          std::vector<Chunk> chunks(static_cast<std::size_t>(stretches.Count()));
          for (std::size_t k = chunks.size(); k-- > 0;)
            stretches.Read(k, chunks[k]);
          std::string joined;
          for (std::size_t k = 0; k < chunks.size(); ++k) {
            const std::string bytes(chunks[k].bytes.begin(), chunks[k].bytes.end());
            EXPECT_EQ(chunks[k].start, joined.size()) << "chunk " << k;
            // A chunk starts after a line end, or at its stretch's nominal
            // start when the look-back before that held none.
            if (k > 0 && joined.back() != '\n') {
              EXPECT_EQ(joined.size(), k * size) << "chunk " << k;
              EXPECT_EQ(joined.substr(joined.size() - stretches.LookBack()).find('\n'),
                        std::string::npos);
            }
            joined += bytes;
          }
          EXPECT_EQ(joined, text.substr(from));
        }
      }
    }
  }
}

TEST(OrderedWork, ResultsComeBackInOrderWithinTheWindow) {
  for (const unsigned threads : {1u, 3u, 8u}) {
    for (const std::size_t window : {std::size_t{1}, std::size_t{4}, std::size_t{10}}) {
      SCOPED_TRACE("threads " + std::to_string(threads) + " window " + std::to_string(window));
      std::atomic<int> running{0}, most_running{0}, made{0}, released{0}, most_held{0};
      const auto raise = [](std::atomic<int>& most, int now) {
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
      };
      OrderedWork<int, int> work(threads, window, [&](const int& job, int& result) {
        raise(most_running, ++running);
        // Later jobs often finish first.
        std::this_thread::sleep_for(std::chrono::microseconds((job * 7919) % 13 * 50));
        result = job * job;
        --running;
      });
      std::thread producer([&] {
        int next = 0;
        while (work.Produce([&](int& job) {
          if (next == 60)
            return false;
          job = next++;
          raise(most_held, ++made - released);
          return true;
        })) {
        }
        work.Finish();
      });
      const int* job = nullptr;
      int* result = nullptr;
      int taken = 0;
      while (work.Next(job, result)) {
        EXPECT_EQ(*job, taken);
        EXPECT_EQ(*result, taken * taken);
        ++taken;
        ++released;
        work.Release();
      }
      producer.join();
      EXPECT_EQ(taken, 60);
      EXPECT_LE(most_held.load(), static_cast<int>(window));
      EXPECT_LE(most_running.load(), static_cast<int>(std::min<std::size_t>(threads, window)));
    }
  }
}

TEST(OrderedWork, ErrorsComeBackInTheirPlace) {
  // The work's exception with its job; the producer's after the last job.
  OrderedWork<int, int> work(4, 6, [](const int& job, int& result) {
    if (job == 3)
      throw std::runtime_error("job 3");
    result = job;
  });
  int next = 0;
  while (work.Produce([&](int& job) {
    job = next++;
    return next <= 5;
  })) {
  }
  work.Finish(std::make_exception_ptr(std::logic_error("cannot read")));
  const int* job = nullptr;
  int* result = nullptr;
  for (int i = 0; i < 5; ++i) {
    if (i == 3) {
      EXPECT_THROW(work.Next(job, result), std::runtime_error);
    } else {
      ASSERT_TRUE(work.Next(job, result));
      EXPECT_EQ(*result, i);
    }
    work.Release();
  }
  EXPECT_THROW(work.Next(job, result), std::logic_error);
}

}  // namespace
}  // namespace orvane::batch

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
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
        // `grown`: the input has more bytes than when the stretches were
        // laid; they end where it ended then.
        for (const std::size_t grown : {std::size_t{0}, std::size_t{4}}) {
          SCOPED_TRACE(text.substr(0, 40) + " / start " + std::to_string(start) + " size " +
                       std::to_string(size) + " grown " + std::to_string(grown));
          const std::size_t from = std::min(start, text.size());
          const std::size_t end = text.size() - std::min(grown, text.size() - from);
          TextSource source(text);
          const StretchReader stretches(source, from, end, size);
          // Each stretch stands alone: take them from the last to the first.
          std::vector<ChunkBounds> chunks(static_cast<std::size_t>(stretches.Count()));
          for (std::size_t k = chunks.size(); k-- > 0;)
            chunks[k] = stretches.Bounds(k);
          std::string joined;
          for (std::size_t k = 0; k < chunks.size(); ++k) {
            ASSERT_LE(chunks[k].from, chunks[k].to) << "chunk " << k;
            const std::string bytes =
                text.substr(from + chunks[k].from, chunks[k].to - chunks[k].from);
            EXPECT_EQ(chunks[k].from, joined.size()) << "chunk " << k;
            // A chunk starts after a line end, or at its stretch's nominal
            // start when the look-back before that held none.
            if (k > 0 && joined.back() != '\n') {
              EXPECT_EQ(joined.size(), k * size) << "chunk " << k;
              EXPECT_EQ(joined.substr(joined.size() - stretches.LookBack()).find('\n'),
                        std::string::npos);
            }
            joined += bytes;
          }
          EXPECT_EQ(joined, text.substr(from, end - from));
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvane::batch

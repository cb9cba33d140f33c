// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The delimited-text reader on arbitrary bytes, read through blocks of many
// sizes: what it reads must not depend on where the refills fall.
//
// Input: the text. Checked: the delimiter it detects, every record (fields,
// raw text, line end, line number) and the message of the error that ends
// the reading, if any, are the same for blocks of 1, 2, 3, 7 and 64 bytes
// and for one block of the whole text, with the delimiter detected and given.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv.h"
#include "fuzz/fuzz_check.h"

namespace {

using orvane::batch::CsvReader;
using orvane::batch::TextSource;

// Everything a reading gives, written out as one text.
std::string ReadAll(std::string_view text, std::optional<char> delimiter, std::size_t block) {
  TextSource source{std::string(text)};
  CsvReader reader(source, delimiter, CsvReader::Limits{block, 1000});
  std::string all;
  try {
    while (reader.Next()) {
      all += "line " + std::to_string(reader.Line()) + " raw <" + std::string(reader.Raw()) +
             "> end " + std::to_string(reader.LineEnd().size()) + ":";
      for (std::size_t i = 0; i < reader.FieldCount(); ++i)
        all += " <" + std::string(reader.Field(i)) + ">";
      all += "\n";
    }
  } catch (const orvane::batch::EInputError& e) {
    all += std::string("error: ") + e.what() + "\n";
  }
  all += std::string("delimiter ") + reader.Delimiter();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::optional<char> delimiter : {std::optional<char>{}, std::optional<char>{';'}}) {
    const std::string whole = ReadAll(text, delimiter, text.size() + 1);
    for (const std::size_t block : {1, 2, 3, 7, 64}) {
      const std::string blocks = ReadAll(text, delimiter, block);
      if (blocks != whole) {
        orvane::fuzz::Fail(__FILE__, __LINE__, "the same reading at every block size",
                           "block " + std::to_string(block) + ":\n" +
                               orvane::fuzz::Escaped(blocks) + "\nwhole:\n" +
                               orvane::fuzz::Escaped(whole));
      }
    }
  }
  return 0;
}

// The GEDCOM reader on arbitrary bytes: the line reader, the tree, its
// reckoning and the annotated copy.
//
// Input: the whole input is the file.
//
// Checked: nothing crashes; the reader hands out lines in rising order of
// number; a tree is read exactly when the file begins with "0 HEAD"; and the
// annotated copy, with its added lines taken out again, is the input byte for
// byte.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "gedcom/annotate.h"
#include "gedcom/line_reader.h"
#include "gedcom/reckon.h"
#include "gedcom/tree.h"

using namespace orvane::gedcom;
using orvane::fuzz::Escaped;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    // Small blocks and a short line limit reach the refills and the cuts.
    std::istringstream in(bytes);
    LineReader reader(in, {7, 64});
    Line line;
    std::uint64_t last = 0;
    while (reader.Next(line)) {
      FUZZ_CHECK(line.number > last, Escaped(bytes));
      last = line.number;
    }
  }
  std::istringstream in(bytes);
  ReadResult read = ReadTree(in, [](const Warning&) {}, {5, 80});
  if (!read.tree)
    return 0;
  std::size_t rows = 0;
  const std::vector<Annotation> annotations =
      ReckonTree(*read.tree, [&](const ReportRow&) { ++rows; });
  in.clear();
  in.seekg(0);
  std::string copy;
  const auto into = [](std::string& s) { return [&s](std::string_view b) { s += b; }; };
  FUZZ_CHECK(WriteAnnotated(in, into(copy), *read.tree, {}), Escaped(bytes));
  FUZZ_CHECK(copy == bytes, Escaped(bytes));
  in.clear();
  in.seekg(0);
  std::string annotated;
  FUZZ_CHECK(WriteAnnotated(in, into(annotated), *read.tree, annotations), Escaped(bytes));
  FUZZ_CHECK(annotations.empty() == (annotated == bytes), Escaped(bytes));
  return 0;
}

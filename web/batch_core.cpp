// The page's batch: the batch of orvane-calc over bytes that the page's
// worker reads from the chosen File a slice at a time, its output handed
// back a block at a time, so that neither is ever whole in memory here.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/calc_cli.h"
#include "cli/csv.h"
#include "reckoning/exceptions.h"
#include "reckoning/regional_settings.h"
#include "web/page_fields.h"

// clang-format off
// Reads up to `size` bytes of the file into `buffer`: the count read, 0 at
// its end, -1 when the file cannot be read.
EM_JS(int, OrvaneBatchRead, (char* buffer, int size), {
  return Module["orvaneBatchRead"](buffer, size);
});
// Hands `size` bytes of the output at `data` on.
EM_JS(void, OrvaneBatchWrite, (const char* data, int size), {
  Module["orvaneBatchWrite"](data, size);
});
// clang-format on

namespace orvane::web {
namespace {

constexpr std::size_t kInputBlock = std::size_t{1} << 20;
constexpr std::size_t kOutputBlock = std::size_t{4} << 20;

class FileInput final : public std::streambuf {
 public:
  FileInput() : buffer_(kInputBlock) {}
  bool failed = false;

 protected:
  int_type underflow() override {
    if (gptr() < egptr())
      return traits_type::to_int_type(*gptr());
    const int n = OrvaneBatchRead(buffer_.data(), static_cast<int>(buffer_.size()));
    if (n <= 0) {
      failed = n < 0;
      return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::vector<char> buffer_;
};

class BlockOutput final : public std::streambuf {
 public:
  BlockOutput() : buffer_(kOutputBlock) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

 protected:
  int_type overflow(int_type c) override {
    sync();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    if (pptr() > pbase())
      OrvaneBatchWrite(pbase(), static_cast<int>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return 0;
  }

 private:
  std::vector<char> buffer_;
};

// The file as the reader's source.
class FileSource final : public cli::ByteSource {
 public:
  std::size_t Read(char* buffer, std::size_t size) override {
    const int n = OrvaneBatchRead(buffer, static_cast<int>(std::min<std::size_t>(size, kInputBlock)));
    if (n < 0)
      throw Exception("the file could not be read");
    return static_cast<std::size_t>(n);
  }
};

std::string report;
int header_lines = 0;

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace
}  // namespace orvane::web

using namespace orvane;
using namespace orvane::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE int orvane_batch_run(const char* s_date, const char* s_short_date, int order,
                                          int mode, const char* columns) {
  (void)order;
  (void)columns;
  report.clear();
  cli::Environment env;
  RegionalKeys keys;
  if (*s_date)
    keys.sDate = s_date;
  if (*s_short_date)
    keys.sShortDate = s_short_date;
  env.regional_keys = [keys] { return keys; };
  env.jobs = 1;
  std::vector<std::string_view> args;
  constexpr std::array<std::string_view, 4> kModeNames = {"", "age", "birth", "event"};
  if (mode >= kModeAge && mode <= kModeEvent)
    args.push_back(kModeNames[static_cast<std::size_t>(mode)]);
  FileInput in_buffer;
  std::istream in(&in_buffer);
  BlockOutput out_buffer;
  std::ostream out(&out_buffer);
  std::ostringstream err;
  const int status = cli::RunBatch(args, in, out, err, env);
  out.flush();
  report = "{\"rows\":0,\"failures\":0,\"twoDigitRows\":0,\"message\":";
  AppendJsonString(report, err.str());
  report += "}";
  return status;
}

// Where the file's header ends (after its line end, and whatever blank
// lines and byte-order mark stand before it), or -1 when it has none that
// can be read; `orvane_batch_header_lines` is then the number of lines it
// takes.
EMSCRIPTEN_KEEPALIVE int orvane_batch_header_end() {
  header_lines = 0;
  try {
    FileSource source;
    cli::CsvReader reader(source, std::nullopt);
    if (!reader.Next())
      return -1;
    header_lines = static_cast<int>(reader.NextLine() - 1);
    return static_cast<int>(reader.Consumed());
  } catch (const std::exception&) {
    return -1;
  }
}

EMSCRIPTEN_KEEPALIVE int orvane_batch_header_lines() {
  return header_lines;
}

EMSCRIPTEN_KEEPALIVE const char* orvane_batch_report() {
  return report.c_str();
}

}  // extern "C"

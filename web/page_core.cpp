// What the page runs of Orvane's own code: the five masked entry fields, the
// Update command and the batch, each the very code of the desktop program and
// of orvane-calc, behind a few plain C functions that the page's script calls.
//
// The script keeps no rule of its own: it hands every key, click, focus change
// and paste of a field to the field's model and shows what the model then
// holds; Update hands over the mode and Auto Copy and applies what the
// command did to the answer box; a batch hands over the file's bytes and
// offers what comes back.
//
// Texts go both ways as UTF-8 (pasted text as UTF-16, as the model takes it
// from a desktop clipboard). A returned text stays valid until the next call.
#include <emscripten.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv.h"
#include "cli/batch.h"
#include "cli/calc_cli.h"
#include "form/form.h"
#include "form/mask_model.h"
#include "reckoning/clock.h"
#include "reckoning/errors.h"
#include "reckoning/exceptions.h"
#include "reckoning/regional_settings.h"
#include "reckoning/update_command.h"
#include "web/page_fields.h"

namespace orvane::web {
namespace {

// The state of the one page: its settings and its five fields.
struct Page {
  RegionalKeys keys;
  TFormatSettings settings;
  std::vector<MaskModel> fields;
};

std::unique_ptr<Page> page;
std::string returned;  // the text last handed back
std::string message;   // the message of the last error, as the error box shows it

const char* Return(std::string text) {
  returned = std::move(text);
  return returned.c_str();
}

MaskModel* Field(int index) {
  if (!page || index < 0 || static_cast<std::size_t>(index) >= page->fields.size())
    return nullptr;
  return &page->fields[static_cast<std::size_t>(index)];
}

// What became of a key, as the script reads it.
enum Outcome : int { kHandled = 0, kBeep = 1, kPassOn = 2, kError = 3, kCopy = 4, kPaste = 5 };

int OutcomeOf(KeyOutcome outcome) {
  switch (outcome) {
    case KeyOutcome::Handled:
      return kHandled;
    case KeyOutcome::Beep:
      return kBeep;
    case KeyOutcome::PassOn:
      return kPassOn;
    case KeyOutcome::Copy:
      return kCopy;
    case KeyOutcome::Paste:
      return kPaste;
  }
  return kHandled;
}

// The modifiers as the script hands them: 1 Shift, 2 Ctrl, 4 Alt or Meta.
KeyMods ModsOf(int bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

form::Mode ModeOfButton(int mode);

// Runs a key on a field; an error it raises becomes `message`.
template <class Key>
int RunKey(int index, Key key) {
  MaskModel* field = Field(index);
  if (!field)
    return kPassOn;
  try {
    return OutcomeOf(key(*field));
  } catch (const std::exception& e) {
    message = ShownMessage(e);
    return kError;
  }
}

// The mode of the Update command for the checked mode button.
form::Mode ModeOfButton(int mode) {
  switch (mode) {
    case kModeAge:
      return UpdateMode::kAge;
    case kModeBirth:
      return UpdateMode::kBirth;
    case kModeEvent:
      return UpdateMode::kEvent;
    default:
      return UpdateMode::kNone;
  }
}

// The input of a batch, handed out to the reader a block at a time so that
// the page can show how far it has come.
class ProgressBuffer final : public std::streambuf {
 public:
  ProgressBuffer(const char* data, std::size_t size) : data_(data), size_(size) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr())
      return traits_type::to_int_type(*gptr());
    if (offset_ >= size_)
      return traits_type::eof();
    const std::size_t n = std::min(kBlock, size_ - offset_);
    char* begin = const_cast<char*>(data_ + offset_);
    setg(begin, begin, begin + n);
    offset_ += n;
    ReportProgress(static_cast<double>(offset_), static_cast<double>(size_));
    return traits_type::to_int_type(*gptr());
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  static void ReportProgress(double done, double total);

  const char* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// clang-format off
EM_JS(void, OrvaneBatchProgress, (double done, double total), {
  if (typeof Module["onBatchProgress"] === "function")
    Module["onBatchProgress"](done, total);
});
// clang-format on

void ProgressBuffer::ReportProgress(double done, double total) {
  OrvaneBatchProgress(done, total);
}

// The output of a batch, kept in one string.
class StringBuffer final : public std::streambuf {
 public:
  std::string text;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    text.append(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof()))
      text.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
};

// A batch's bytes as the reader's source, for a look at the header.
class MemorySource final : public batch::ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view bytes_;
};

// Whether the header of `bytes` has a column named mode (any case, blanks
// around it ignored), as the batch maps its columns. A header that cannot be
// read says no: the batch itself then tells what is wrong with it.
bool HasModeColumn(std::string_view bytes) {
  try {
    MemorySource source(bytes);
    batch::CsvReader reader(source, std::nullopt);
    if (!reader.Next())
      return false;
    for (std::size_t i = 0; i < reader.FieldCount(); ++i) {
      std::string_view name = reader.Field(i);
      const auto first = name.find_first_not_of(" \t");
      if (first == std::string_view::npos)
        continue;
      name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
      if (name.size() == 4 && (name[0] | 0x20) == 'm' && (name[1] | 0x20) == 'o' &&
          (name[2] | 0x20) == 'd' && (name[3] | 0x20) == 'e') {
        return true;
      }
    }
  } catch (const std::exception&) {
  }
  return false;
}

// The batch's message without the name of the command-line tool before it.
std::string PageMessage(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  for (const std::string_view prefix : {"orvane-calc batch: ", "orvane-calc: "}) {
    if (text.starts_with(prefix)) {
      text.erase(0, prefix.size());
      break;
    }
  }
  return text;
}

std::string batch_output;  // the result of the last batch

}  // namespace
}  // namespace orvane::web

using namespace orvane;
using namespace orvane::web;

extern "C" {

// Start-up: reads the regional settings once and makes the five fields with
// their start texts. Returns 0, or 1 with `orvane_message` telling why.
EMSCRIPTEN_KEEPALIVE int orvane_start() {
  try {
    auto p = std::make_unique<Page>();
    p->keys = ReadSystemRegionalKeys();
    p->settings = SettingsFromKeys(p->keys);
    p->fields = MakeFields(p->settings);
    page = std::move(p);
    return 0;
  } catch (const std::exception& e) {
    message = ShownMessage(e);
    return 1;
  }
}

// The regional key values read at start-up: "sDate", U+001F, "sShortDate"
// (a missing key is empty).
EMSCRIPTEN_KEEPALIVE const char* orvane_regional_keys() {
  if (!page)
    return Return("");
  return Return(page->keys.sDate.value_or("") + '\x1f' + page->keys.sShortDate.value_or(""));
}

EMSCRIPTEN_KEEPALIVE const char* orvane_message() {
  return message.c_str();
}

// What a field shows and holds.
EMSCRIPTEN_KEEPALIVE const char* orvane_field_display(int f) {
  const MaskModel* m = Field(f);
  return Return(m ? m->Display() : "");
}
EMSCRIPTEN_KEEPALIVE const char* orvane_field_text(int f) {
  const MaskModel* m = Field(f);
  return Return(m ? m->Text() : "");
}
EMSCRIPTEN_KEEPALIVE const char* orvane_field_copy_text(int f) {
  const MaskModel* m = Field(f);
  return Return(m ? m->CopyText() : "");
}
EMSCRIPTEN_KEEPALIVE int orvane_field_anchor(int f) {
  const MaskModel* m = Field(f);
  return m ? m->SelectionAnchor() : 0;
}
EMSCRIPTEN_KEEPALIVE int orvane_field_cursor(int f) {
  const MaskModel* m = Field(f);
  return m ? m->CursorPosition() : 0;
}
EMSCRIPTEN_KEEPALIVE int orvane_field_changed(int f) {
  const MaskModel* m = Field(f);
  return m && m->Changed() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int orvane_field_size(int f) {
  const MaskModel* m = Field(f);
  return m ? m->Size() : 0;
}

// Lays a text into a field's cells without validation, as at start-up.
EMSCRIPTEN_KEEPALIVE void orvane_field_set_text(int f, const char* text) {
  if (MaskModel* m = Field(f))
    m->SetText(text);
}

// Keys: the outcomes of `Outcome`. A character typed, with the modifiers
// held (Ctrl+letter is given as the letter).
EMSCRIPTEN_KEEPALIVE int orvane_field_type(int f, std::uint32_t code_point, int mods) {
  return RunKey(
      f, [&](MaskModel& m) { return m.Type(static_cast<char32_t>(code_point), ModsOf(mods)); });
}

// Any other key, numbered as `Key` (0 Left, 1 Right, 2 Up, 3 Down, 4 Home,
// 5 End, 6 Insert, 7 Delete, 8 Backspace, 9 Escape, 10 Enter, 11 Tab).
EMSCRIPTEN_KEEPALIVE int orvane_field_press(int f, int key, int mods) {
  if (key < 0 || key > static_cast<int>(Key::Tab))
    return kPassOn;
  return RunKey(f, [&](MaskModel& m) { return m.Press(static_cast<Key>(key), ModsOf(mods)); });
}

// Where a key goes between the controls: `from` is the focused position in
// the page's tab order (the form's controls, then the page's own; -1 for
// none), `key` a `form::WindowKey` (0 Tab, 1 Shift+Tab, 2 Enter, 3 Alt+U,
// 4 Left, 5 Right, 6 Up, 7 Down, 8 Escape), `present` one bit a position
// that is there and can take the focus. Returns the route packed: the action
// (0 none, 1 focus, 2 Update, 3 About, 4 Close) in bits 0 to 3, how the focus
// comes (0 Tab, 1 Shift+Tab, 2 an arrow) in bits 4 and 5, 64 when the
// focused field validates first, and the position to focus from bit 8 on.
EMSCRIPTEN_KEEPALIVE int orvane_route(int from, int key, int modified, int mode,
                                      std::uint32_t present, int count) {
  if (key < 0 || key > static_cast<int>(form::WindowKey::Escape) || count < 0 || count > 32)
    return 0;
  std::vector<bool> there(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    there[static_cast<std::size_t>(i)] = ((present >> i) & 1U) != 0;
  std::optional<std::size_t> at;
  if (from >= 0)
    at = static_cast<std::size_t>(from);
  const form::Route r = form::RouteKey(at, static_cast<form::WindowKey>(key), modified != 0,
                                       ModeOfButton(mode), there);
  return static_cast<int>(r.action) | (static_cast<int>(r.by) << 4) | (r.validate_first ? 64 : 0) |
         (static_cast<int>(r.focus) << 8);
}

// Whether a rejected key's beep at `now_ms` (the page's clock, in
// milliseconds) sounds: at most one in 100 ms.
EMSCRIPTEN_KEEPALIVE int orvane_beep_due(double now_ms) {
  static form::BeepLimiter beeps;
  const auto now = std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double, std::milli>(now_ms)));
  return beeps.Sound(now) ? 1 : 0;
}

// The order of a date's groups in words ("month/day/year"), for the date
// fields' description and help text.
EMSCRIPTEN_KEEPALIVE const char* orvane_date_order_words() {
  if (!page)
    return Return("");
  return Return(form::DateOrderWords(page->settings));
}

// Shift+Insert with `size` UTF-16 code units of clipboard text at `text`.
EMSCRIPTEN_KEEPALIVE int orvane_field_paste(int f, const char16_t* text, int size) {
  return RunKey(f, [&](MaskModel& m) {
    return m.Paste(std::u16string_view(text, static_cast<std::size_t>(size > 0 ? size : 0)));
  });
}

// The field receives the focus: 0 by Tab, 1 by Shift+Tab, 2 from the window
// or the page, 3 by a click, 4 back after a failed validation.
EMSCRIPTEN_KEEPALIVE void orvane_field_focus(int f, int reason) {
  MaskModel* m = Field(f);
  if (!m)
    return;
  constexpr std::array<FocusReason, 5> kReasons = {FocusReason::Tab, FocusReason::Backtab,
                                                   FocusReason::Other, FocusReason::Mouse,
                                                   FocusReason::Restored};
  m->FocusIn(reason >= 0 && reason < 5 ? kReasons[static_cast<std::size_t>(reason)]
                                       : FocusReason::Other);
}

EMSCRIPTEN_KEEPALIVE void orvane_field_click(int f, int cell) {
  if (MaskModel* m = Field(f))
    m->ClickCell(cell);
}

EMSCRIPTEN_KEEPALIVE void orvane_field_select(int f, int anchor, int cursor) {
  if (MaskModel* m = Field(f))
    m->SelectCells(anchor, cursor);
}

// Validation before the focus leaves a field: 1 passed, 0 failed (the caret
// is on the first unfilled required cell, `orvane_message` tells the error).
EMSCRIPTEN_KEEPALIVE int orvane_field_validate(int f) {
  return RunKey(f,
                [](MaskModel& m) {
                  m.Validate();
                  return KeyOutcome::Handled;
                }) == kHandled
             ? 1
             : 0;
}

// The Update command. `mode` is the checked mode button (0 none, then
// `Mode`). Returns what the command did, the bits of `UpdateDone`; the answer
// text is then `orvane_answer`, an error's message `orvane_message`.
std::string update_answer;

EMSCRIPTEN_KEEPALIVE int orvane_update(int mode, int auto_copy) {
  if (!page)
    return kUpdateFailed;
  std::array<std::string, form::kFieldCount> texts;
  for (std::size_t i = 0; i < texts.size(); ++i)
    texts[i] = page->fields[i].Text();
  const form::UpdateEffect effect =
      form::RunUpdate(ModeOfButton(mode), texts, auto_copy != 0, page->settings, SystemClock());
  // An error ends the command: the answer keeps its text, nothing is copied.
  if (effect.error) {
    message = ShownMessageOf(*effect.error);
    return kUpdateFailed;
  }
  int done = 0;
  if (effect.answer) {
    update_answer = *effect.answer;
    done |= kAnswerSet;
  }
  if (effect.select_and_copy)
    done |= kAnswerSelected | kAnswerCopied;
  return done;
}

EMSCRIPTEN_KEEPALIVE const char* orvane_answer() {
  return update_answer.c_str();
}

// A batch over `size` bytes at `data`, in the regional settings given by
// their key values ("sDate", "sShortDate"; empty for a missing key), with
// the mode of the checked mode button (0 none, then `Mode`) for a file
// without a column named mode. Returns the exit status of orvane-calc batch:
// 0 every row answered, 1 some rows failed (the result is complete, and
// `orvane_message` counts the failures), 2 no result (`orvane_message` says
// why). The result is `orvane_batch_output` of `orvane_batch_output_size`
// bytes.
EMSCRIPTEN_KEEPALIVE int orvane_batch(const char* data, std::size_t size, const char* s_date,
                                      const char* s_short_date, int mode) {
  batch_output.clear();
  batch_output.shrink_to_fit();
  message.clear();
  const std::string_view bytes(data, size);

  RegionalKeys keys;
  if (*s_date)
    keys.sDate = s_date;
  if (*s_short_date)
    keys.sShortDate = s_short_date;
  cli::Environment env;
  env.regional_keys = [keys] { return keys; };
  env.jobs = 1;  // the page's worker is one thread

  std::vector<std::string_view> args;
  if (!HasModeColumn(bytes)) {
    constexpr std::array<std::string_view, 4> kModeNames = {"", "age", "birth", "event"};
    if (mode < kModeAge || mode > kModeEvent) {
      message =
          "Choose a mode (Age at Event, Birth Date or Event Date), or give the file a column "
          "named mode";
      return cli::kUsageError;
    }
    args.push_back(kModeNames[static_cast<std::size_t>(mode)]);
  }

  ProgressBuffer in_buffer(data, size);
  std::istream in(&in_buffer);
  StringBuffer out_buffer;
  out_buffer.text.reserve(size + size / 2 + 64);
  std::ostream out(&out_buffer);
  std::ostringstream err;
  const int status = cli::RunBatch(args, in, out, err, env);
  message = PageMessage(err.str());
  if (status == cli::kUsageError)
    return status;
  batch_output = std::move(out_buffer.text);
  return status;
}

EMSCRIPTEN_KEEPALIVE const char* orvane_batch_output() {
  return batch_output.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t orvane_batch_output_size() {
  return batch_output.size();
}

}  // extern "C"

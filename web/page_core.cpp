// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// What the page runs of Orvane's own code: the five masked entry fields, the
// Update command, the very code of the desktop program, behind a few
// plain C functions that the page's script calls (the batch's are in
// batch_core.cpp).
//
// The script keeps no rule of its own: it hands every key, click, focus change
// and paste of a field to the field's model and shows what the model then
// holds; Update hands over the mode and Auto Copy and applies what the
// command did to the answer box.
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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // extern "C"

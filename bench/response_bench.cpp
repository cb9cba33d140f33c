// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Response of the main window: from a real key event, Enter pressed in the
// answer box, to the answer text set, with Auto Copy ticked; in-process on the
// offscreen platform.
//
//   response_bench [RUNS]
//
// The key goes in as the platform would deliver it (QWindowSystemInterface,
// synchronously, through the window to its focus widget). The clock starts
// just before the key press and stops when the answer box reports its new
// text; a second figure stops when the key press has been handled to its end,
// the copy to the clipboard included. Between runs, outside the clock, the
// key is released, the answer box emptied and pending events processed. The
// fields are typed in first, and every answer and the clipboard are checked,
// so that the figures are of correct runs.
//
// The floor is the same key into a plain window whose line edit sets, selects
// and copies the same answer text when Enter is pressed; the two windows take
// their presses in turn.
//
// Output, in microseconds: "answer_set_us MEDIAN P10 P90 MIN", "handled_us
// ...", and the same two for the floor ("floor_answer_set_us", ...).
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "desktop/main_window.h"
#include "desktop/masked_edit.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace chr = std::chrono;

double Us(Clock::duration d) {
  return chr::duration<double, std::micro>(d).count();
}

void Report(const char* figure, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const auto at = [&v](double q) { return v[static_cast<std::size_t>(q * (v.size() - 1))]; };
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  std::printf("%s %.3f %.3f %.3f %.3f\n", figure, median, at(0.1), at(0.9), v.front());
}

// One window under measurement: Enter goes to `window`, whose focus is in
// `answer`, and each press must leave `expected` there and on the clipboard.
class Probe {
 public:
  Probe(QWindow* window, QLineEdit* answer, QString expected)
      : window_(window), answer_(answer), expected_(std::move(expected)) {
    QObject::connect(answer_, &QLineEdit::textChanged, answer_, [this] {
      if (timing_)
        set_at_ = Clock::now();
    });
  }

  // One press, timed when `record`; false when the answer is wrong.
  bool Press(bool record) {
    answer_->clear();
    QGuiApplication::clipboard()->clear();
    QApplication::processEvents();
    set_at_ = {};
    timing_ = true;
    const Clock::time_point start = Clock::now();
    QTest::keyPress(window_, Qt::Key_Return);
    const Clock::time_point end = Clock::now();
    timing_ = false;
    QTest::keyRelease(window_, Qt::Key_Return);
    if (answer_->text() != expected_ || QGuiApplication::clipboard()->text() != expected_ ||
        set_at_ == Clock::time_point{}) {
      std::fprintf(stderr, "response_bench: wrong answer \"%s\", clipboard \"%s\"\n",
                   qPrintable(answer_->text()), qPrintable(QGuiApplication::clipboard()->text()));
      return false;
    }
    if (record) {
      answer_set.push_back(Us(set_at_ - start));
      handled.push_back(Us(end - start));
    }
    return true;
  }

  std::vector<double> answer_set, handled;

 private:
  QWindow* window_;
  QLineEdit* answer_;
  QString expected_;
  bool timing_ = false;
  Clock::time_point set_at_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  const QString expected = QStringLiteral("Years 40 Months 0 Days 0");

  // The floor: a plain window whose line edit sets the same answer, selects
  // and copies it on Enter; what Qt itself costs for a key and a text.
  QWidget plain;
  auto* edit = new QLineEdit(&plain);
  QObject::connect(edit, &QLineEdit::returnPressed, edit, [edit, &expected] {
    if (edit->text() != expected)
      edit->setText(expected);
    edit->selectAll();
    edit->copy();
  });
  plain.resize(311, 204);
  plain.show();
  edit->setFocus();

  const orvane::TFormatSettings settings;  // month first, "/"
  const orvane::FixedClock today{chr::year{2026} / 12 / 22};
  orvane::win::TOrvaneFm window(settings, today);
  window.show();
  if (!QTest::qWaitForWindowExposed(&plain) || !QTest::qWaitForWindowActive(&window)) {
    std::fprintf(stderr, "response_bench: the windows did not show\n");
    return 1;
  }
  QWindow* const handle = window.windowHandle();

  // The focus starts in Birth with its content selected; Tab goes to Event.
  for (const char c : QByteArrayLiteral("03151950"))
    QTest::keyClick(handle, c);
  QTest::keyClick(handle, Qt::Key_Tab);
  for (const char c : QByteArrayLiteral("03151990"))
    QTest::keyClick(handle, c);
  window.RBage->setChecked(true);
  window.AutoCopy->setChecked(true);
  window.Answer->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  if (window.focusWidget() != window.Answer || plain.focusWidget() != edit) {
    std::fprintf(stderr, "response_bench: the answer boxes did not take the focus\n");
    return 1;
  }

  // The two alternate, first one then the other, so that both see the same
  // machine.
  Probe orvane(handle, window.Answer, expected);
  Probe floor(plain.windowHandle(), edit, expected);
  for (int run = -std::min(200, runs); run < runs; ++run) {
    Probe& first = run % 2 ? orvane : floor;
    Probe& second = run % 2 ? floor : orvane;
    if (!first.Press(run >= 0) || !second.Press(run >= 0))
      return 1;
  }
  Report("answer_set_us", orvane.answer_set);
  Report("handled_us", orvane.handled);
  Report("floor_answer_set_us", floor.answer_set);
  Report("floor_handled_us", floor.handled);
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The masked entry field as a widget: real key and mouse events, the focus,
// the clipboard and the error box.
//
// A field's state is written as in the model's tests: its text with "[" and
// "]" around the selection (the caret is a one-character selection) or "|"
// where the plain cursor stands.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <string>
#include <vector>

#include "desktop/error_box.h"
#include "desktop/main_window.h"
#include "desktop/masked_edit.h"
#include "reckoning/regional_settings.h"
#include "window_fixture.h"

using orvane::win::ErrorBoxContent;
using orvane::win::ErrorPresenter;
using orvane::win::SetErrorPresenter;
using orvane::win::TMaskEdit;

namespace {

const QString kDateMask = QStringLiteral("!99/99/0000;1;_");
const QString kNumberMask = QStringLiteral("999;0;_");
const QString kError = QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

QString Marked(const QLineEdit& edit) {
  QString shown = edit.text();
  if (edit.hasSelectedText()) {
    shown.insert(edit.selectionEnd(), QLatin1Char(']'));
    shown.insert(edit.selectionStart(), QLatin1Char('['));
  } else {
    shown.insert(edit.cursorPosition(), QLatin1Char('|'));
  }
  return shown;
}

// A table of tab-separated cells, one row a line; "#" lines are comments,
// the first other line names the columns and is left out. A cell in double
// quotes stands without them.
std::vector<QStringList> TableRows(QFile& file) {
  std::vector<QStringList> rows;
  bool header = true;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    if (header) {
      header = false;
      continue;
    }
    QStringList cells = line.split(QLatin1Char('\t'));
    for (QString& cell : cells) {
      if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')))
        cell = cell.mid(1, cell.size() - 2);
    }
    rows.push_back(cells);
  }
  return rows;
}

// The regional settings of each locale that the scenarios name.
std::map<QString, orvane::TFormatSettings> LocaleSettings() {
  std::map<QString, orvane::TFormatSettings> settings;
  QFile file(QStringLiteral(ORVANE_KEYSTROKE_DIR "/keystroke_locales.tsv"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return settings;
  for (const QStringList& row : TableRows(file)) {
    if (row.size() < 3)
      return {};
    settings[row[0]] = orvane::SettingsFromKeys({row[1].toStdString(), row[2].toStdString()});
  }
  return settings;
}

// Keys as the scenarios write them: a plain character is typed, a name in
// angle brackets is a key with "S-" for Shift and "C-" for Ctrl.
bool KeyScript(const QString& script, QTestEventList& keys) {
  static const std::map<QString, Qt::Key> kNamed = {
      {QStringLiteral("Left"), Qt::Key_Left},   {QStringLiteral("Right"), Qt::Key_Right},
      {QStringLiteral("Up"), Qt::Key_Up},       {QStringLiteral("Down"), Qt::Key_Down},
      {QStringLiteral("Home"), Qt::Key_Home},   {QStringLiteral("End"), Qt::Key_End},
      {QStringLiteral("Del"), Qt::Key_Delete},  {QStringLiteral("Bs"), Qt::Key_Backspace},
      {QStringLiteral("Esc"), Qt::Key_Escape},  {QStringLiteral("Ins"), Qt::Key_Insert},
      {QStringLiteral("Space"), Qt::Key_Space},
  };
  for (qsizetype i = 0; i < script.size(); ++i) {
    if (script[i] != QLatin1Char('<')) {
      keys.addKeyClicks(QString(script[i]));
      continue;
    }
    const qsizetype close = script.indexOf(QLatin1Char('>'), i);
    if (close < 0)
      return false;
    QString name = script.mid(i + 1, close - i - 1);
    i = close;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (name.startsWith(QLatin1String("S-"))) {
      mods = Qt::ShiftModifier;
      name.remove(0, 2);
    } else if (name.startsWith(QLatin1String("C-"))) {
      mods = Qt::ControlModifier;
      name.remove(0, 2);
    } else if (name.startsWith(QLatin1String("A-"))) {
      mods = Qt::AltModifier;
      name.remove(0, 2);
    }
    if (name.size() == 1 && mods != Qt::NoModifier && name[0].isLetter()) {
      keys.addKeyClick(static_cast<Qt::Key>(Qt::Key_A + (name[0].toLower().unicode() - 'a')), mods);
    } else if (name.size() == 3 && name.startsWith(QLatin1String("KP")) && name[2].isDigit()) {
      keys.addKeyClick(static_cast<Qt::Key>(Qt::Key_0 + name[2].digitValue()),
                       mods | Qt::KeypadModifier);
    } else if (const auto named = kNamed.find(name); named != kNamed.end()) {
      if (named->second == Qt::Key_Space) {
        keys.addKeyClicks(QStringLiteral(" "));
      } else {
        keys.addKeyClick(named->second, mods);
      }
    } else {
      return false;
    }
  }
  return true;
}

// A point inside `edit` where a click puts the text cursor at `position`.
QPoint PointOfPosition(QLineEdit& edit, int position) {
  const int y = edit.height() / 2;
  for (int x = 0; x < edit.width(); ++x) {
    if (edit.cursorPositionAt(QPoint(x, y)) == position)
      return QPoint(x, y);
  }
  return QPoint(-1, -1);
}

// A window with two date fields, a label, and a default button, as the main
// window has them.
struct Form {
  Form() {
    auto* layout = new QVBoxLayout(&dialog);
    a = new TMaskEdit(kDateMask, '/', &dialog);
    b = new TMaskEdit(kDateMask, '/', &dialog);
    label = new QLabel(QStringLiteral("Date Of Event"), &dialog);
    button = new QPushButton(QStringLiteral("&Update"), &dialog);
    button->setDefault(true);
    a->SetStartText("  /  /    ");
    b->SetStartText("12/05/1990");
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(label);
    layout->addWidget(button);
    dialog.show();
    dialog.activateWindow();
  }

  bool Ready() {
    if (!QTest::qWaitForWindowActive(&dialog))
      return false;
    a->setFocus(Qt::OtherFocusReason);
    return a->hasFocus();
  }

  // Clicks `w` as the user does: through the window, so that the click can
  // move the focus.
  void Click(QWidget* w, QPoint at = QPoint()) {
    if (at.isNull())
      at = w->rect().center();
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, w->mapTo(&dialog, at));
  }

  QDialog dialog;
  TMaskEdit* a;
  TMaskEdit* b;
  QLabel* label;
  QPushButton* button;
};

}  // namespace

class MaskedEditTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void keys_data();
  void keys();
  void tabSelectsAll();
  void failedValidationKeepsFocus_data();
  void failedValidationKeepsFocus();
  void clickAwayValidates();
  void focusBackAfterErrorBox();
  void anotherWindowValidatesNothing();
  void enterInChangedField();
  void enterInUnchangedField();
  void escapeInUnchangedField();
  void clipboard();
  void ctrlVAndCtrlXAreNoClipboardCommands();
  void mouse();

 private:
  std::vector<QString> shown_;
  ErrorPresenter previous_;
};

void MaskedEditTest::init() {
  shown_.clear();
  previous_ = SetErrorPresenter(
      [this](const ErrorBoxContent& box) { shown_.push_back(QString::fromStdString(box.text)); });
}

void MaskedEditTest::cleanup() {
  SetErrorPresenter(std::move(previous_));
}

void MaskedEditTest::keys_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<bool>("date");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("error");

  // The scenarios are shared with the page's tests in the browser.
  const std::map<QString, orvane::TFormatSettings> locales = LocaleSettings();
  QVERIFY(!locales.empty());
  QFile file(QStringLiteral(ORVANE_KEYSTROKE_DIR "/keystroke_scenarios.tsv"));
  QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), "the keystroke scenarios");
  const std::vector<QStringList> rows = TableRows(file);
  QVERIFY(!rows.empty());
  for (const QStringList& row : rows) {
    QVERIFY2(row.size() == 8, qPrintable(row.join(QLatin1Char('|'))));
    const QString& name = row[0];
    const bool date = row[1] == QLatin1String("date");
    QVERIFY2(date || row[1] == QLatin1String("number"), qPrintable(name));
    QVERIFY2(locales.count(row[2]) == 1, qPrintable(name));
    QTestEventList keys;
    QVERIFY2(KeyScript(row[4], keys), qPrintable(name));
    QTest::newRow(qPrintable(name))
        << row[2] << date << row[3] << keys << row[5] << row[6] << row[7];
  }
}

void MaskedEditTest::keys() {
  QFETCH(QString, locale);
  QFETCH(bool, date);
  QFETCH(QString, start);
  QFETCH(QTestEventList, keys);
  QFETCH(QString, shown);
  QFETCH(QString, text);
  QFETCH(QString, error);

  // In the main window of the locale, as the page runs them: the field
  // receives the focus by Tab from the control before it.
  orvane::win::TOrvaneFm fm(LocaleSettings().at(locale), orvane::win::testing::kToday);
  fm.show();
  fm.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&fm));
  TMaskEdit* edit = date ? fm.Event : fm.Years;
  QWidget* before = date ? static_cast<QWidget*>(fm.Birth) : fm.Event;
  if (start != QLatin1String("*"))
    edit->SetStartText(start.toStdString());
  before->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(before, Qt::Key_Tab);
  QVERIFY(edit->hasFocus());
  QVERIFY2(edit->hasSelectedText(), "the focus by Tab selects the whole field");

  keys.simulate(edit);
  // Alt+U clicks Update a moment later, as a click shows.
  QTRY_VERIFY(!fm.BitBtn1->isDown());
  QCOMPARE(Marked(*edit), shown);
  QCOMPARE(QString::fromStdString(edit->Text()), text);
  if (error.isEmpty()) {
    QCOMPARE(shown_, std::vector<QString>{});
  } else {
    QCOMPARE(shown_, std::vector<QString>{error});
    QVERIFY(edit->hasFocus());
  }
}

void MaskedEditTest::tabSelectsAll() {
  Form form;
  QVERIFY(form.Ready());
  QCOMPARE(Marked(*form.a), QStringLiteral("[__/__/____]"));
  QTest::keyClick(form.a, Qt::Key_Tab);
  QVERIFY(form.b->hasFocus());
  QCOMPARE(Marked(*form.b), QStringLiteral("[12/05/1990]"));
  QTest::keyClick(form.b, Qt::Key_Home);
  QTest::keyClick(form.b, Qt::Key_Backtab, Qt::ShiftModifier);
  QVERIFY(form.a->hasFocus());
  QTest::keyClick(form.a, Qt::Key_Tab);
  QCOMPARE(Marked(*form.b), QStringLiteral("[12/05/1990]"));
  QVERIFY(shown_.empty());
}

void MaskedEditTest::failedValidationKeepsFocus_data() {
  QTest::addColumn<bool>("forward");
  QTest::newRow("Tab") << true;
  QTest::newRow("Shift+Tab") << false;
}

void MaskedEditTest::failedValidationKeepsFocus() {
  // Leaving a field by Tab after typing only its day: the error, the focus
  // stays, the caret on the first year cell; Escape empties it again.
  QFETCH(bool, forward);
  Form form;
  QVERIFY(form.Ready());
  const auto tab = [&] {
    if (forward) {
      QTest::keyClick(form.a, Qt::Key_Tab);
    } else {
      QTest::keyClick(form.a, Qt::Key_Backtab, Qt::ShiftModifier);
    }
  };
  QTest::keyClicks(form.a, QStringLiteral("12"));
  tab();
  QCOMPARE(shown_, std::vector<QString>{kError});
  QVERIFY(form.a->hasFocus());
  QCOMPARE(Marked(*form.a), QStringLiteral("12/__/[_]___"));
  QCOMPARE(form.a->Text(), std::string("12/  /    "));

  tab();  // still changed, still failing
  QCOMPARE(shown_.size(), std::size_t{2});
  QVERIFY(form.a->hasFocus());

  QTest::keyClick(form.a, Qt::Key_Escape);
  QCOMPARE(Marked(*form.a), QStringLiteral("[_]_/__/____"));
  QCOMPARE(form.a->Text(), std::string("  /  /    "));
  tab();
  QCOMPARE(shown_.size(), std::size_t{2});
  QVERIFY(!form.a->hasFocus());
}

void MaskedEditTest::clickAwayValidates() {
  Form form;
  QVERIFY(form.Ready());
  QSignalSpy clicked(form.button, &QPushButton::clicked);
  QTest::keyClicks(form.a, QStringLiteral("12"));

  // A click on a control that takes the focus: the focus stays, the control
  // is not clicked.
  form.Click(form.button);
  QCOMPARE(shown_, std::vector<QString>{kError});
  QVERIFY(form.a->hasFocus());
  QCOMPARE(clicked.count(), 0);
  QCOMPARE(Marked(*form.a), QStringLiteral("12/__/[_]___"));
  form.Click(form.b);
  QCOMPARE(shown_.size(), std::size_t{2});
  QVERIFY(form.a->hasFocus());

  // A click on a label or into the field itself moves no focus.
  form.Click(form.label);
  form.Click(form.a, PointOfPosition(*form.a, 1));
  QCOMPARE(shown_.size(), std::size_t{2});
  QCOMPARE(Marked(*form.a), QStringLiteral("1[2]/__/____"));

  // Once the year is filled the click goes through. The first separator is
  // the move that the full day group already made; the second jumps on.
  QTest::keyClicks(form.a, QStringLiteral("3//1990"));
  QCOMPARE(Marked(*form.a), QStringLiteral("13/__/1990|"));
  form.Click(form.button);
  QCOMPARE(shown_.size(), std::size_t{2});
  QVERIFY(form.button->hasFocus());
  QCOMPARE(clicked.count(), 1);
}

void MaskedEditTest::focusBackAfterErrorBox() {
  // With a real box the focus goes to the box and comes back when it is
  // dismissed; the field then keeps its caret instead of selecting all.
  Form form;
  QVERIFY(form.Ready());
  bool box_took_focus = false;
  bool back = false;
  SetErrorPresenter([&](const ErrorBoxContent& content) {
    shown_.push_back(QString::fromStdString(content.text));
    QPushButton box(QStringLiteral("OK"));
    box.show();
    box.activateWindow();
    box_took_focus = QTest::qWaitForWindowActive(&box) && !form.a->hasFocus();
    box.close();
    form.dialog.activateWindow();
    back = QTest::qWaitForWindowActive(&form.dialog);
  });
  QTest::keyClicks(form.a, QStringLiteral("12"));
  QTest::keyClick(form.a, Qt::Key_Tab);
  QCOMPARE(shown_, std::vector<QString>{kError});
  QVERIFY(box_took_focus);
  QVERIFY(back);
  QVERIFY(form.a->hasFocus());
  QCOMPARE(Marked(*form.a), QStringLiteral("12/__/[_]___"));
  // The return of the focus is no new start for Escape.
  QTest::keyClick(form.a, Qt::Key_Escape);
  QCOMPARE(Marked(*form.a), QStringLiteral("[_]_/__/____"));
}

void MaskedEditTest::anotherWindowValidatesNothing() {
  Form form;
  QVERIFY(form.Ready());
  QTest::keyClicks(form.a, QStringLiteral("12"));
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QVERIFY(!form.a->hasFocus());
  form.dialog.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form.dialog));
  QVERIFY(form.a->hasFocus());
  QVERIFY(shown_.empty());
  // Coming back from another window is a focus from the window: all selected,
  // and the content Escape returns to is the one it came back with.
  QCOMPARE(Marked(*form.a), QStringLiteral("[12/__/____]"));
  QTest::keyClick(form.a, Qt::Key_5);
  QTest::keyClick(form.a, Qt::Key_Escape);
  QCOMPARE(Marked(*form.a), QStringLiteral("[1]2/__/____"));
}

void MaskedEditTest::enterInChangedField() {
  // Typing only the year and Enter: the field validates, and Enter goes no
  // further, even to the default button.
  Form form;
  QVERIFY(form.Ready());
  QSignalSpy clicked(form.button, &QPushButton::clicked);
  QTest::keyClicks(form.a, QStringLiteral("//1990"));
  QTest::keyClick(form.a, Qt::Key_Return);
  QCOMPARE(clicked.count(), 0);
  QVERIFY(shown_.empty());
  QVERIFY(form.a->hasFocus());

  QTest::keyClick(form.a, Qt::Key_Backspace);
  QTest::keyClick(form.a, Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(clicked.count(), 0);
  QCOMPARE(shown_, std::vector<QString>{kError});
  QCOMPARE(Marked(*form.a), QStringLiteral("__/__/199[_]"));
}

void MaskedEditTest::enterInUnchangedField() {
  Form form;
  QVERIFY(form.Ready());
  QSignalSpy clicked(form.button, &QPushButton::clicked);
  QTest::keyClick(form.a, Qt::Key_Return);
  QCOMPARE(clicked.count(), 1);

  // After Escape the field is unchanged again.
  QTest::keyClick(form.a, Qt::Key_1);
  QTest::keyClick(form.a, Qt::Key_Escape);
  QTest::keyClick(form.a, Qt::Key_Return);
  QCOMPARE(clicked.count(), 2);
  QVERIFY(shown_.empty());
}

void MaskedEditTest::escapeInUnchangedField() {
  // Escape in an unchanged field goes on to the window (a dialog rejects on
  // it); in a changed field it restores and goes no further.
  Form form;
  QVERIFY(form.Ready());
  QSignalSpy rejected(&form.dialog, &QDialog::rejected);
  QTest::keyClick(form.a, Qt::Key_3);
  QTest::keyClick(form.a, Qt::Key_Escape);
  QCOMPARE(rejected.count(), 0);
  QCOMPARE(Marked(*form.a), QStringLiteral("[_]_/__/____"));
  QTest::keyClick(form.a, Qt::Key_Escape);
  QCOMPARE(rejected.count(), 1);
}

void MaskedEditTest::clipboard() {
  Form form;
  QVERIFY(form.Ready());
  QClipboard* clipboard = QGuiApplication::clipboard();

  clipboard->setText(QStringLiteral("12051990"));
  QTest::keyClick(form.a, Qt::Key_Insert, Qt::ShiftModifier);
  QCOMPARE(Marked(*form.a), QStringLiteral("12/05/1990|"));
  QCOMPARE(form.a->Text(), std::string("12/05/1990"));

  clipboard->setText(QStringLiteral("untouched"));
  QTest::keyClick(form.a, Qt::Key_Insert, Qt::ControlModifier);  // nothing selected
  QCOMPARE(clipboard->text(), QStringLiteral("untouched"));
  QTest::keyClick(form.a, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(form.a, Qt::Key_Insert, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("12/05/1990"));
  QTest::keyClick(form.a, Qt::Key_Left);
  QTest::keyClick(form.a, Qt::Key_Insert, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("1"));

  // Shift+Delete clears and copies nothing.
  QTest::keyClick(form.a, Qt::Key_Delete, Qt::ShiftModifier);
  QCOMPARE(Marked(*form.a), QStringLiteral("[_]2/05/1990"));
  QCOMPARE(clipboard->text(), QStringLiteral("1"));

  // A paste of other characters: a character each cell, and only digits
  // fill one.
  clipboard->setText(QStringLiteral("\U0001F600") + QStringLiteral("7/0x"));
  QTest::keyClick(form.a, Qt::Key_Insert, Qt::ShiftModifier);
  QCOMPARE(Marked(*form.a), QStringLiteral("_7/0_[/]1990"));
  // The pasted content is what Escape returns to.
  QTest::keyClick(form.a, Qt::Key_9);
  QTest::keyClick(form.a, Qt::Key_Escape);
  QCOMPARE(Marked(*form.a), QStringLiteral("[_]7/0_/1990"));
}

void MaskedEditTest::ctrlVAndCtrlXAreNoClipboardCommands() {
  Form form;
  QVERIFY(form.Ready());
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("12/05/1990"));
  form.a->SetStartText("01/02/2003");
  QTest::keyClick(form.a, Qt::Key_Home);
  QTest::keyClick(form.a, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(form.a, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(Marked(*form.a), QStringLiteral("[0]1/02/2003"));
  QCOMPARE(clipboard->text(), QStringLiteral("12/05/1990"));
  // On a selection Ctrl+V clears it, as any typed character does.
  QTest::keyClick(form.a, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(form.a, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(Marked(*form.a), QStringLiteral("[_]_/__/____"));
}

void MaskedEditTest::mouse() {
  Form form;
  QVERIFY(form.Ready());
  // A click into another field makes the clicked cell the caret; the content
  // it had then is the one Escape returns to.
  const QPoint four = PointOfPosition(*form.b, 4);
  QVERIFY(four.x() >= 0);
  form.Click(form.b, four);
  QVERIFY(form.b->hasFocus());
  QCOMPARE(Marked(*form.b), QStringLiteral("12/0[5]/1990"));
  QTest::keyClick(form.b, Qt::Key_7);
  QCOMPARE(Marked(*form.b), QStringLiteral("12/07/[1]990"));
  QTest::keyClick(form.b, Qt::Key_Escape);
  QCOMPARE(Marked(*form.b), QStringLiteral("[1]2/05/1990"));

  // A drag selects; typing then clears the selection first.
  QWindow* window = form.dialog.windowHandle();
  QTest::mousePress(window, Qt::LeftButton, {},
                    form.b->mapTo(&form.dialog, PointOfPosition(*form.b, 1)));
  QTest::mouseMove(window, form.b->mapTo(&form.dialog, PointOfPosition(*form.b, 6)));
  QTest::mouseRelease(window, Qt::LeftButton, {},
                      form.b->mapTo(&form.dialog, PointOfPosition(*form.b, 6)));
  QCOMPARE(Marked(*form.b), QStringLiteral("1[2/05/]1990"));
  QTest::keyClick(form.b, Qt::Key_3);
  QCOMPARE(Marked(*form.b), QStringLiteral("13/[_]_/1990"));
  QVERIFY(shown_.empty());
}

QTEST_MAIN(MaskedEditTest)
#include "masked_edit_test.moc"

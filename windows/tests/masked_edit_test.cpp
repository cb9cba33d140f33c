// The masked entry field as a widget: real key and mouse events, the focus,
// the clipboard and the error box.
//
// A field's state is written as in the model's tests: its text with "[" and
// "]" around the selection (the caret is a one-character selection) or "|"
// where the plain cursor stands.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "windows/error_box.h"
#include "windows/masked_edit.h"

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
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QString>("separator");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("text");

  const QString empty = QStringLiteral("  /  /    ");
  const QString full = QStringLiteral("12/05/1990");
  const auto row = [&](const char* name, const QString& mask, const QString& start,
                       const QTestEventList& keys, const char* shown, const char* text,
                       const char* separator = "/") {
    QTest::newRow(name) << mask << QString::fromLatin1(separator) << start << keys
                        << QString::fromLatin1(shown) << QString::fromLatin1(text);
  };
  const auto clicks = [](const char* typed) {
    QTestEventList keys;
    keys.addKeyClicks(QString::fromLatin1(typed));
    return keys;
  };
  const auto keyList = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> ks) {
    QTestEventList keys;
    for (const auto& [key, mods] : ks)
      keys.addKeyClick(key, mods);
    return keys;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

  row("digits", kDateMask, empty, clicks("12051990"), "12/05/1990|", "12/05/1990");
  row("separator jump", kDateMask, empty, clicks("1/5"), "1_/5[_]/____", "1 /5 /    ");
  row("another separator", kDateMask, empty, clicks("1.5/"), "1_.5[_].____", "1 .5 .    ", ".");
  row("first key replaces the selection", kNumberMask, QStringLiteral("0"), clicks("7"), "7[_]_",
      "7");
  row("letters rejected", kDateMask, full, keyList({{Qt::Key_Home, none}, {Qt::Key_X, none}}),
      "[1]2/05/1990", "12/05/1990");
  row("space rejected after clearing", kDateMask, full, clicks(" "), "[_]_/__/____", "  /  /    ");
  row("Home and Right", kDateMask, full,
      keyList({{Qt::Key_Home, none}, {Qt::Key_Right, none}, {Qt::Key_Right, none}}), "12/[0]5/1990",
      "12/05/1990");
  row("End and Left", kDateMask, full, keyList({{Qt::Key_End, none}, {Qt::Key_Left, none}}),
      "12/05/199[0]", "12/05/1990");
  row("End", kDateMask, full, keyList({{Qt::Key_Home, none}, {Qt::Key_End, none}}), "12/05/1990|",
      "12/05/1990");
  row("Shift+Left", kDateMask, full,
      keyList({{Qt::Key_End, none}, {Qt::Key_Left, shift}, {Qt::Key_Left, shift}}), "12/05/19[90]",
      "12/05/1990");
  row("Shift+Right", kDateMask, full,
      keyList({{Qt::Key_Home, none}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}}),
      "[12/]05/1990", "12/05/1990");
  row("Shift+Home", kDateMask, full, keyList({{Qt::Key_End, none}, {Qt::Key_Home, shift}}),
      "[12/05/1990]", "12/05/1990");
  row("Shift+End", kDateMask, full, keyList({{Qt::Key_Home, none}, {Qt::Key_End, shift}}),
      "[12/05/1990]", "12/05/1990");
  row("Up and Down do nothing", kDateMask, full,
      keyList({{Qt::Key_Home, none}, {Qt::Key_Up, none}, {Qt::Key_Down, none}}), "[1]2/05/1990",
      "12/05/1990");
  row("Delete", kDateMask, full, keyList({{Qt::Key_Home, none}, {Qt::Key_Delete, none}}),
      "[_]2/05/1990", " 2/05/1990");
  row("Shift+Delete is Delete", kDateMask, full,
      keyList({{Qt::Key_Home, none}, {Qt::Key_Delete, shift}}), "[_]2/05/1990", " 2/05/1990");
  row("Delete of the selection", kDateMask, full, keyList({{Qt::Key_Delete, none}}), "[__/__/____]",
      "  /  /    ");
  row("Backspace", kDateMask, full,
      keyList({{Qt::Key_End, none}, {Qt::Key_Backspace, none}, {Qt::Key_Backspace, none}}),
      "12/05/19[_]_", "12/05/19  ");
  row("Escape restores", kDateMask, full, keyList({{Qt::Key_7, none}, {Qt::Key_Escape, none}}),
      "[1]2/05/1990", "12/05/1990");
  row("Ctrl+letters rejected", kDateMask, full,
      keyList({{Qt::Key_Home, none},
               {Qt::Key_C, ctrl},
               {Qt::Key_X, ctrl},
               {Qt::Key_Z, ctrl},
               {Qt::Key_A, ctrl}}),
      "[1]2/05/1990", "12/05/1990");
  row("Insert keeps overwriting", kDateMask, full,
      keyList({{Qt::Key_Home, none}, {Qt::Key_Insert, none}, {Qt::Key_9, none}}), "9[2]/05/1990",
      "92/05/1990");
  row("keypad digits", kDateMask, empty, keyList({{Qt::Key_5, Qt::KeypadModifier}}), "5[_]/__/____",
      "5 /  /    ");
  row("number field", kNumberMask, QStringLiteral("0"), clicks("12/3"), "123|", "123");
  row("number field Backspace", kNumberMask, QStringLiteral("0"),
      keyList({{Qt::Key_End, none},
               {Qt::Key_Backspace, none},
               {Qt::Key_Backspace, none},
               {Qt::Key_Backspace, none}}),
      "[_]__", "");
}

void MaskedEditTest::keys() {
  QFETCH(QString, mask);
  QFETCH(QString, separator);
  QFETCH(QString, start);
  QFETCH(QTestEventList, keys);
  QFETCH(QString, shown);
  QFETCH(QString, text);

  QWidget window;
  auto* edit = new TMaskEdit(mask, separator.toLatin1().at(0), &window);
  edit->SetStartText(start.toStdString());
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  edit->setFocus(Qt::TabFocusReason);
  QVERIFY(edit->hasFocus());
  QVERIFY2(edit->hasSelectedText(), "the focus by Tab selects the whole field");

  keys.simulate(edit);
  QCOMPARE(Marked(*edit), shown);
  QCOMPARE(QString::fromStdString(edit->Text()), text);
  QVERIFY(shown_.empty());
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

  // Once the year is filled the click goes through.
  QTest::keyClicks(form.a, QStringLiteral("3/1990"));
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

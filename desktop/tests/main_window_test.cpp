// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The main window driven through real key and mouse events.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>
#include <vector>

#include "desktop/about_box.h"
#include "desktop/application.h"
#include "desktop/error_box.h"
#include "desktop/form_style.h"
#include "desktop/main_window.h"
#include "desktop/masked_edit.h"
#include "desktop/tests/window_fixture.h"

using namespace orvane;
using namespace orvane::win;

// Qt Test finds the private slots below and wraps each test, and each row of a test with a
// matching _data slot, in init() and cleanup(), so state never passes from one window to the next.
// A test sets up fields and a mode, drives fm_ by keys and clicks, then reads the field texts, the
// focus, the clipboard and shown_, which collects the errors raised instead of an answer. Entries
// in shown_ add up within a test, so a test that counts errors repeatedly clears the list or
// expects the running total.
class MainWindowTest : public QObject, private orvane::win::testing::WindowFixture {
  Q_OBJECT

 private Q_SLOTS:
  // Runs once before the first init(), so the style is in place before the windows that later
  // tests measure and click are created.
  void initTestCase() { InstallFormStyle(); }
  void init() {
    SetUpWindows();
    // A known text makes an unwanted copy visible: errorLeavesAnswerAndClipboard() expects to find
    // exactly this string again after a failed Update.
    QGuiApplication::clipboard()->setText(QStringLiteral("(clipboard before)"));
  }
  void cleanup() { TearDownWindows(); }

  // A masked field has two views. text() is what the user sees, with "_" in each unfilled cell;
  // Text() is the value, where those cells are blanks in a date and are dropped at the end of a
  // number, so "0__" reads as "0".
  void startState() {
    QCOMPARE(fm_->windowTitle(), QStringLiteral("Orvane 1.0b"));
    QCOMPARE(Focus(), fm_->Birth);
    QCOMPARE(fm_->Birth->text(), QStringLiteral("__/__/____"));
    QCOMPARE(fm_->Event->text(), QStringLiteral("__/__/____"));
    for (TMaskEdit* f : {fm_->Years, fm_->Months, fm_->Days}) {
      QCOMPARE(f->text(), QStringLiteral("0__"));
      QCOMPARE(f->Text(), std::string("0"));
    }
    QCOMPARE(fm_->Birth->Text(), std::string("  /  /    "));
    QVERIFY(!fm_->RBage->isChecked() && !fm_->RbBirth->isChecked() && !fm_->RBEvent->isChecked());
    QVERIFY(!fm_->AutoCopy->isChecked());
    QCOMPARE(fm_->Answer->text(), QString());
    QCOMPARE(fm_->Label1->text(), QStringLiteral("Date Of  Birth"));
    QCOMPARE(fm_->AutoCopy->text(), QStringLiteral("Auto Copy To Clipboard "));
    QCOMPARE(fm_->BitBtn1->text(), QStringLiteral("&Update"));
  }

  // The separator belongs to the settings, so it must turn up both in the cells shown and in the
  // value. Fresh() has to come before the checks, since the windows made by init() use the default
  // settings.
  void separatorOfTheSettingsShows() {
    Fresh(TFormatSettings{'.', "dd.MM.yyyy"});
    QCOMPARE(fm_->Birth->text(), QStringLiteral("__.__.____"));
    QCOMPARE(fm_->Birth->Text(), std::string("  .  .    "));
  }

  // While no mode is checked, Tab passes over the three radio buttons and goes from Update
  // straight to Auto Copy. A checked radio button becomes a stop between those two, in both
  // directions.
  void tabOrderWithoutAndWithACheckedMode() {
    // The list starts with Event because the focus starts on Birth; ten Tabs lead round the full
    // circle and back to Birth.
    const std::vector<QWidget*> no_mode = {
        fm_->Event,    fm_->Years,  fm_->Months,  fm_->Days,        fm_->BitBtn1,
        fm_->AutoCopy, fm_->Answer, fm_->Button1, fm_->CloseButton, fm_->Birth};
    for (QWidget* expected : no_mode) {
      Key(Qt::Key_Tab);
      QCOMPARE(Focus(), expected);
    }
    QTest::mouseClick(fm_->RbBirth, Qt::LeftButton);
    QVERIFY(fm_->RbBirth->isChecked());
    // The click may have moved the focus, so the walk restarts from the control just before the
    // radio buttons.
    fm_->BitBtn1->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_Tab);
    QCOMPARE(Focus(), fm_->RbBirth);
    Key(Qt::Key_Tab);
    QCOMPARE(Focus(), fm_->AutoCopy);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Focus(), fm_->RbBirth);
    QTest::mouseClick(fm_->RBEvent, Qt::LeftButton);
    QVERIFY(fm_->RBEvent->isChecked() && !fm_->RbBirth->isChecked() && !fm_->RBage->isChecked());
  }

  // Right and Down step forward, Left and Up step back, through controls that Tab would skip. In
  // plain Qt an arrow key between exclusive radio buttons also checks the one it reaches; here it
  // must move the focus alone, or the user would change the mode by walking past it.
  void arrowsMoveAlongTheWholeOrder() {
    fm_->BitBtn1->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_Right);
    QCOMPARE(Focus(), fm_->RBage);  // no tab stop, but next in order
    Key(Qt::Key_Down);
    QCOMPARE(Focus(), fm_->RbBirth);
    Key(Qt::Key_Left);
    QCOMPARE(Focus(), fm_->RBage);
    QVERIFY(!fm_->RBage->isChecked());  // moving the focus checks nothing
    Key(Qt::Key_Up);
    QCOMPARE(Focus(), fm_->BitBtn1);
  }

  void enterRunsUpdateFromControlsThatDoNotKeepIt() {
    // With the age mode and empty dates, a run shows the error of Event.
    fm_->RBage->setChecked(true);
    // Birth can stand in this list only because it is unchanged: a field with changed content uses
    // up the first Enter, as changedFieldKeepsEnter() shows.
    const std::vector<QWidget*> runs = {fm_->Answer, fm_->AutoCopy, fm_->RBage, fm_->Birth,
                                        fm_->BitBtn1};
    for (QWidget* w : runs) {
      // Cleared for each control, so that the count of one below belongs to this Enter and not to
      // an earlier round.
      shown_.clear();
      w->setFocus(Qt::OtherFocusReason);
      Key(Qt::Key_Return);
      QCOMPARE(shown_.size(), std::size_t{1});
      QCOMPARE(shown_[0].text, std::string("'  /  /    ' is not a valid date."));
      QCOMPARE(shown_[0].caption, std::string("orvane"));
    }
    shown_.clear();
    fm_->Answer->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_Return, Qt::ShiftModifier);  // only a plain Enter
    QCOMPARE(shown_.size(), std::size_t{0});
    Key(Qt::Key_Escape);  // no cancel button
    QCOMPARE(shown_.size(), std::size_t{0});
  }

  void enterOnAboutAndClose() {
    fm_->Button1->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_Return);
    QTRY_VERIFY(about_->isVisible());
    QCOMPARE(shown_.size(), std::size_t{0});
    about_->hide();
    // The about box may have taken the activation; keys reach the main window's focused control
    // only once that window is active again.
    QVERIFY(QTest::qWaitForWindowActive(fm_.get()));
    fm_->CloseButton->setFocus(Qt::OtherFocusReason);
    // The spy must exist before the key press, as it records only signals emitted after its
    // creation.
    QSignalSpy closed(fm_.get(), &TOrvaneFm::Closed);
    Key(Qt::Key_Return);
    QVERIFY(!fm_->isVisible());
    QCOMPARE(closed.count(), 1);
  }

  // Three buttons with three modifiers give nine rows, each run in a fresh window.
  void modifierEnterPressesNoButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const char* button : {"Update", "About", "Close"}) {
      // The first element names std::pair so that the type of the list can be deduced; the braced
      // elements after it are then converted to that type.
      for (const auto& [name, mod] : {std::pair{"Shift", Qt::ShiftModifier},
                                      {"Ctrl", Qt::ControlModifier},
                                      {"Alt", Qt::AltModifier}}) {
        QTest::addRow("%s+Enter on %s", name, button)
            << QString::fromLatin1(button) << Qt::KeyboardModifiers(mod);
      }
    }
  }
  void modifierEnterPressesNoButton() {
    QFETCH(QString, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // A window in which Update would answer.
    TabTo(fm_->Birth);
    Type(QStringLiteral("03151950"));
    TabTo(fm_->Event);
    Type(QStringLiteral("03151990"));
    // Leaving Event ends its edit, so the two dates are complete and a wrongly triggered Update
    // would write an answer that the checks below notice.
    Key(Qt::Key_Tab);
    fm_->RBage->setChecked(true);
    QPushButton* pressed = button == "Update"  ? fm_->BitBtn1
                           : button == "About" ? fm_->Button1
                                               : fm_->CloseButton;
    QVERIFY(TabTo(pressed));
    QSignalSpy closed(fm_.get(), &TOrvaneFm::Closed);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      // The Enter key of the number pad arrives with KeypadModifier set, so the test adds it. That
      // flag must not be taken for, or hide, the Shift, Ctrl or Alt held with it.
      Key(key, key == Qt::Key_Enter ? modifiers | Qt::KeypadModifier : modifiers);
      QApplication::processEvents();
    }
    QCOMPARE(fm_->Answer->text(), QString());
    QVERIFY(!about_->isVisible());
    QVERIFY(fm_->isVisible());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(shown_.size(), std::size_t{0});
    QCOMPARE(Focus(), pressed);
    // A plain Enter on the same button still presses it.
    Key(Qt::Key_Return);
    // Shows that the button does work in this window; without this step the checks above would
    // also pass for a button that never reacts.
    if (pressed == fm_->BitBtn1)
      QCOMPARE(fm_->Answer->text(), QStringLiteral("Years 40 Months 0 Days 0"));
    else if (pressed == fm_->Button1)
      QTRY_VERIFY(about_->isVisible());
    else
      QCOMPARE(closed.count(), 1);
  }

  void shortcutKeysTypeNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const char* field : {"Answer", "Birth", "Days"}) {
      QTest::addRow("Alt+X in %s", field)
          << QString::fromLatin1(field) << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::AltModifier);
      QTest::addRow("Alt+7 in %s", field)
          << QString::fromLatin1(field) << int(Qt::Key_7) << Qt::KeyboardModifiers(Qt::AltModifier);
      QTest::addRow("Alt+Shift+X in %s", field)
          << QString::fromLatin1(field) << int(Qt::Key_X)
          << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier);
      QTest::addRow("Super+X in %s", field) << QString::fromLatin1(field) << int(Qt::Key_X)
                                            << Qt::KeyboardModifiers(Qt::MetaModifier);
    }
  }
  // The field is entered with its whole text selected, so a single character that slipped through
  // would replace everything. Comparing the text before and after therefore catches even one typed
  // letter or digit.
  void shortcutKeysTypeNothing() {
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    fm_->Answer->setText(QStringLiteral("Years 40 Months 0 Days 0"));
    QLineEdit* target = field == "Answer"  ? static_cast<QLineEdit*>(fm_->Answer)
                        : field == "Birth" ? static_cast<QLineEdit*>(fm_->Birth)
                                           : static_cast<QLineEdit*>(fm_->Days);
    QVERIFY(TabTo(target));  // the whole text selected
    const QString before = target->text();
    QVERIFY(target->hasSelectedText());
    // As the window system delivers it: the letter as text, the modifier held.
    const QChar c = key == Qt::Key_X ? QLatin1Char('x') : QLatin1Char('7');
    // Sent through the window, the key can be handled as a shortcut before it gets to the field.
    // The second event goes straight to the field with its text filled in, so the field itself has
    // to refuse it.
    QTest::keyClick(fm_->windowHandle(), Qt::Key(key), modifiers);
    QKeyEvent typed(QEvent::KeyPress, key, modifiers, QString(c));
    // sendEvent() delivers at once and does not take ownership, so an event on the stack is
    // correct here.
    QApplication::sendEvent(target, &typed);
    QCOMPARE(target->text(), before);
    QCOMPARE(shown_.size(), std::size_t{0});
  }

  // With the year first, typing starts in the four year cells and skips the separators: 18410606
  // fills 1841-06-06. From there to 1901-06-07 is 60 years and one day, which also proves that
  // year, month and day are read back in the order of the settings.
  void yearFirstOrderTypesAnyYear() {
    Fresh(TFormatSettings{'-', "yyyy-MM-dd"});
    QCOMPARE(fm_->Birth->text(), QStringLiteral("____-__-__"));
    QVERIFY(TabTo(fm_->Birth));
    Type(QStringLiteral("18410606"));
    QCOMPARE(fm_->Birth->text(), QStringLiteral("1841-06-06"));
    QVERIFY(TabTo(fm_->Event));
    Type(QStringLiteral("19010607"));
    QCOMPARE(shown_.size(), std::size_t{0});
    Key(Qt::Key_Tab);
    fm_->RBage->setChecked(true);
    Click(fm_->BitBtn1);
    QCOMPARE(shown_.size(), std::size_t{0});
    QCOMPARE(fm_->Answer->text(), QStringLiteral("Years 60 Months 0 Days 1"));
  }

  // The about box follows the main window down and up again, but only if it was open when the
  // window was minimised. The state changes take effect through events, hence the waiting checks.
  void minimisingTakesTheAboutBoxAlong() {
    QTest::mouseClick(fm_->Button1, Qt::LeftButton);
    QTRY_VERIFY(about_->isVisible());
    fm_->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!about_->isVisible());
    fm_->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(about_->isVisible());
    // A box that was closed stays closed when the window comes back.
    about_->hide();
    fm_->setWindowState(Qt::WindowMinimized);
    fm_->setWindowState(Qt::WindowNoState);
    // Waiting for something not to happen cannot use QTRY_VERIFY, which would succeed at once;
    // pending events run first so that a box wrongly brought back would be visible.
    QApplication::processEvents();
    QVERIFY(!about_->isVisible());
  }

  // A year alone is enough to leave a date field: "__/__/1990" raises no error on Enter, although
  // Update then rejects it. Enter on changed content only ends the edit, so a second action is
  // needed to run Update.
  void changedFieldKeepsEnter() {
    fm_->RBage->setChecked(true);
    // Year cells typed after Tab into Birth's first year cell.
    QCOMPARE(Focus(), fm_->Birth);
    // The year fills the last four of ten cells, 6 to 9, so four steps left from the end reach its
    // first cell.
    Key(Qt::Key_End);
    for (int i = 0; i < 4; ++i)
      Key(Qt::Key_Left);
    Type("1990");
    QCOMPARE(fm_->Birth->text(), QStringLiteral("__/__/1990"));
    Key(Qt::Key_Return);
    QCOMPARE(shown_.size(), std::size_t{0});  // validated, passed, no Update
    QTest::mouseClick(fm_->BitBtn1, Qt::LeftButton);
    QCOMPARE(shown_.size(), std::size_t{1});  // the click runs it
  }

  // The year cells must be filled once anything is typed, so "12/__/____" cannot be left. The
  // error keeps the focus and puts the cursor on cell 6, past the blank day cells 3 and 4, which
  // may stay empty. Escape restores the empty date, and a wholly empty date may be left: the count
  // stays at one.
  void leavingAnIncompleteDateFails() {
    QVERIFY(TabTo(fm_->Event));
    Type("12");
    QCOMPARE(fm_->Event->text(), QStringLiteral("12/__/____"));
    Key(Qt::Key_Tab);
    QCOMPARE(shown_.size(), std::size_t{1});
    QCOMPARE(shown_[0].text,
             std::string("Invalid input value.  Use escape key to abandon changes."));
    QCOMPARE(Focus(), fm_->Event);
    QCOMPARE(fm_->Event->selectionStart(), 6);  // the first year cell
    Key(Qt::Key_Escape);
    QCOMPARE(fm_->Event->text(), QStringLiteral("__/__/____"));
    Key(Qt::Key_Tab);
    QCOMPARE(Focus(), fm_->Years);
    QCOMPARE(shown_.size(), std::size_t{1});
  }

  // The field starts as "0__". Tab selects that zero, so typing 7 gives 7 and not 07.
  void typingReplacesTheSelectedNumber() {
    QVERIFY(TabTo(fm_->Days));
    Type("7");
    QCOMPARE(fm_->Days->text(), QStringLiteral("7__"));
    QCOMPARE(fm_->Days->Text(), std::string("7"));
  }

  // An empty column leaves that field at its start content, a blank date or the number 0. In the
  // age mode both dates are given; in the other two modes the date asked for stays blank.
  void roadOfOneRequestInEachMode_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("years");
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("answer");
    QTest::newRow("age") << "age"
                         << "03151950"
                         << "03151990"
                         << ""
                         << ""
                         << ""
                         << "Years 40 Months 0 Days 0";
    // Birth is one day after the event. This is a normal result written to the answer box, not an
    // error box, and it is copied like any other answer.
    QTest::newRow("age birth after event") << "age"
                                           << "01021999"
                                           << "01011999"
                                           << ""
                                           << ""
                                           << ""
                                           << "Birth On Or Before Event";
    // Ten days back from 5 January 2000: five reach 31 December 1999, five more 26 December.
    QTest::newRow("birth") << "birth"
                           << ""
                           << "01052000"
                           << ""
                           << ""
                           << "10"
                           << "Abt 26 December 1999";
    // February has no 31st, so the result runs over into March instead of stopping at the end of
    // February.
    QTest::newRow("event") << "event"
                           << "01312000"
                           << ""
                           << ""
                           << "1"
                           << ""
                           << "Abt 03 March 2000";
    QTest::newRow("event years") << "event"
                                 << "03101950"
                                 << ""
                                 << "40"
                                 << ""
                                 << ""
                                 << "Abt 10 March 1990";
  }
  void roadOfOneRequestInEachMode() {
    QFETCH(QString, mode);
    QFETCH(QString, birth);
    QFETCH(QString, event);
    QFETCH(QString, years);
    QFETCH(QString, months);
    QFETCH(QString, days);
    QFETCH(QString, answer);
    auto fill = [this](TMaskEdit* field, const QString& keys) {
      if (keys.isEmpty())
        return;
      TabTo(field);  // selects all: typing replaces the whole content
      Type(keys.toLatin1().constData());
    };
    fill(fm_->Birth, birth);
    fill(fm_->Event, event);
    fill(fm_->Years, years);
    fill(fm_->Months, months);
    fill(fm_->Days, days);
    QRadioButton* rb = mode == "age" ? fm_->RBage : mode == "birth" ? fm_->RbBirth : fm_->RBEvent;
    QTest::mouseClick(rb, Qt::LeftButton);
    QTest::mouseClick(fm_->AutoCopy, Qt::LeftButton);
    QVERIFY(fm_->AutoCopy->isChecked());
    // Moving the focus ends the edit of the last field, and Enter in the answer box runs Update.
    // The answer must then be selected as a whole and, with Auto Copy on, be on the clipboard.
    fm_->Answer->setFocus(Qt::MouseFocusReason);
    Key(Qt::Key_Return);
    QCOMPARE(shown_.size(), std::size_t{0});
    QCOMPARE(fm_->Answer->text(), answer);
    QCOMPARE(fm_->Answer->selectedText(), answer);
    QCOMPARE(QGuiApplication::clipboard()->text(), answer);
  }

  // The event mode needs a birth date, and Birth is blank. The failure has to stop Update before
  // it writes the answer or copies, even with Auto Copy checked.
  void errorLeavesAnswerAndClipboard() {
    fm_->Answer->setText(QStringLiteral("earlier"));
    fm_->RBEvent->setChecked(true);
    fm_->AutoCopy->setChecked(true);
    QTest::mouseClick(fm_->BitBtn1, Qt::LeftButton);
    QCOMPARE(shown_.size(), std::size_t{1});
    QCOMPARE(fm_->Answer->text(), QStringLiteral("earlier"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("(clipboard before)"));
  }

  // Without a mode Update calculates nothing and leaves the answer box alone, but its copy step
  // still runs.
  void noModeCopiesWhatTheAnswerHolds() {
    fm_->Answer->setText(QStringLiteral("typed by the user"));
    fm_->AutoCopy->setChecked(true);
    QTest::mouseClick(fm_->BitBtn1, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("typed by the user"));
  }

  // The "&" in the caption makes Alt+U the button's shortcut. The press follows a moment after the
  // key, so the check waits for the error that blank dates give in the age mode.
  void altUPressesUpdateFromAnywhere() {
    fm_->RBage->setChecked(true);
    fm_->Answer->setFocus(Qt::OtherFocusReason);
    Key(Qt::Key_U, Qt::AltModifier);
    QTRY_COMPARE(shown_.size(), std::size_t{1});
  }

  void modeButtonsTakeAClickAcrossTheirWidth() {
    // Near the right edge of the designed 81 pixels, for "Birth Date" well
    // right of its circle and caption.
    QStyleOptionButton option;
    option.initFrom(fm_->RbBirth);
    option.text = fm_->RbBirth->text();
    // The area in which the style would accept a click on a plain radio button, which ends with
    // the caption.
    const QRect caption =
        fm_->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, fm_->RbBirth);
    // QRect::right() is the last pixel inside, so unscaled it is 80 and the click lands at x = 79.
    const QPoint at(ScaledRect({0, 0, 81, 17}, fm_->Scale()).right() - 1,
                    fm_->RbBirth->height() / 2);
    // Guards the test itself: if a font made the caption reach this point, a click there would
    // prove nothing about the wider area.
    QVERIFY2(caption.right() + 5 < at.x(), "the point lies right of the caption");
    for (QRadioButton* rb : {fm_->RBage, fm_->RbBirth, fm_->RBEvent}) {
      QVERIFY(rb->width() >= 81);
      // The click goes to the window, which finds the control under the point, so a widget lying
      // over the button would be noticed.
      QTest::mouseClick(fm_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        rb->mapTo(fm_.get(), at));
      QVERIFY2(rb->isChecked(), qPrintable(rb->text()));
    }
  }

  void answerSelectsAllOnFocusButNotOnClick() {
    fm_->Answer->setText(QStringLiteral("Years 1 Months 2 Days 3"));
    QVERIFY(TabTo(fm_->Answer));
    QCOMPARE(fm_->Answer->selectedText(), fm_->Answer->text());
    // Takes the focus away, so that the click really is what gives it back; a click should place
    // the cursor and leave nothing selected.
    fm_->Birth->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(fm_->Answer, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!fm_->Answer->hasSelectedText());
  }

  void layoutAtTheScaledCoordinatesWithNothingClipped() {
    struct Placed {
      QWidget* w;
      int left, top, width, height;
    };
    const Placed table[] = {
        {fm_->Label1, 8, 16, 64, 13},     {fm_->Label2, 8, 48, 68, 13},
        {fm_->Label3, 8, 80, 62, 13},     {fm_->Label5, 80, 80, 27, 13},
        {fm_->Label6, 80, 104, 35, 13},   {fm_->Label7, 80, 128, 24, 13},
        {fm_->Panel1, 152, 8, 97, 81},    {fm_->Birth, 80, 8, 65, 21},
        {fm_->Event, 80, 40, 65, 21},     {fm_->Years, 120, 72, 25, 21},
        {fm_->BitBtn1, 200, 144, 97, 25}, {fm_->Answer, 8, 144, 185, 21},
        {fm_->RBage, 160, 16, 81, 17},    {fm_->RbBirth, 160, 40, 81, 17},
        {fm_->RBEvent, 160, 64, 81, 17},  {fm_->Months, 120, 96, 25, 21},
        {fm_->Days, 120, 120, 25, 21},    {fm_->AutoCopy, 152, 104, 137, 17},
        {fm_->Button1, 256, 8, 41, 25},   {fm_->CloseButton, 256, 40, 41, 25},
    };
    for (const Placed& p : table) {
      const QRect designed = ScaledRect({p.left, p.top, p.width, p.height}, fm_->Scale());
      const QRect actual = fm_->PlacedGeometry(p.w);
      // Edges stand where designed; a control only grows, to fit its text.
      QCOMPARE(actual.topLeft(), designed.topLeft());
      QVERIFY2(actual.width() >= designed.width() && actual.height() >= designed.height(),
               qPrintable(p.w->objectName()));
      // Line edits are left out because Qt's size hint for them is a general width for a good
      // number of characters, far above the 25 pixels designed for a number field.
      if (!qobject_cast<QLineEdit*>(p.w)) {
        QVERIFY2(actual.width() >= p.w->sizeHint().width(),
                 qPrintable(p.w->metaObject()->className()));
      }
    }
    // The radio buttons stand inside the panel.
    for (QWidget* rb : {fm_->RBage, fm_->RbBirth, fm_->RBEvent}) {
      // By design the buttons end at x = 240 and y = 80 and the panel at 248 and 88, so a button
      // grown by more than 8 units would stick out.
      QVERIFY(fm_->Panel1->geometry().contains(fm_->PlacedGeometry(rb)));
    }
  }

  // At 120 by 80 the form is too large in both directions, so both scroll bars must appear.
  // geometry() is relative to the parent widget and ignores scrolling; it would change only if the
  // controls were laid out anew.
  void smallerWindowScrollsAndMovesNothing() {
    const QRect before = fm_->CloseButton->geometry();
    fm_->resize(120, 80);
    QApplication::processEvents();
    auto* scroll = fm_->findChild<QScrollArea*>();
    QVERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QCOMPARE(fm_->CloseButton->geometry(), before);
  }

  // The title is the file name after the last slash or backslash, cut at its first dot, so
  // "My.Dates.bin" gives "My". The first letter keeps its case and the rest become lower case:
  // "ORVANE" gives "Orvane", while "orvane" stays as it is.
  void titleFromTheExecutable() {
    QCOMPARE(ApplicationTitle("/usr/bin/orvane"), std::string("orvane"));
    QCOMPARE(ApplicationTitle("C:\\TOOLS\\ORVANE.EXE"), std::string("Orvane"));
    QCOMPARE(ApplicationTitle("/opt/My.Dates.bin"), std::string("My"));
    QCOMPARE(ApplicationTitle("./GeneaCalc"), std::string("Geneacalc"));
  }

  // The name is set after init() has built the windows, so the caption has to be read when the
  // error occurs. Of the 70 characters 63 remain.
  void errorCaptionIsTheTitleCutAt63() {
    QApplication::setApplicationName(QString(70, QLatin1Char('x')));
    fm_->RBage->setChecked(true);
    QTest::mouseClick(fm_->BitBtn1, Qt::LeftButton);
    QCOMPARE(shown_.size(), std::size_t{1});
    QCOMPARE(shown_[0].caption, std::string(63, 'x'));
  }

  void startupFailureIsPassedOn() {
    // The fixture's windows go first, so that the application object built below does not exist
    // beside them.
    TearDownWindows();
    TApplication::Factories failing = TApplication::DefaultFactories();
    // The return type is spelled out because a body that only throws would be deduced as void and
    // would not fit the factory. The other factories stay the default ones.
    failing.about_box = []() -> std::unique_ptr<TAboutBox> {
      throw orvane::EConvertError("about box failed");
    };
    {
      // The inner block destroys this half-started application before the fixture builds its
      // windows again.
      TApplication app(*qApp, TFormatSettings{}, failing);
      QVERIFY_THROWS_EXCEPTION(orvane::EConvertError, app.CreateWindows());
    }
    const orvane::EConvertError e("about box failed");
    // The message is given without a full stop; the text shown adds one.
    QCOMPARE(StartupErrorText(e, "orvane"),
             std::string("Exception EConvertError in module orvane.\nabout box failed."));
    // cleanup() still runs after this test and tears the windows down, so there must be some
    // again.
    SetUpWindows();
  }
};

// Supplies a main() that creates the QApplication and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The main window under input that a careless user or a broken system hands
// it: enormous and strange pastes through the real clipboard, regional
// settings with odd values, and a storm of random keys, clicks and pastes.
// Each keeps the window running with nothing lost: the other fields, the
// answer and the clipboard stay as they were, and the window still answers.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "desktop/about_box.h"
#include "desktop/application.h"
#include "desktop/error_box.h"
#include "desktop/main_window.h"
#include "desktop/masked_edit.h"
#include "desktop/tests/window_fixture.h"
#include "reckoning/regional_settings.h"

using namespace orvane;
using namespace orvane::win;

namespace {

const QString kAnswer = QStringLiteral("Years 40 Months 0 Days 0");

// Everything of the window that a paste into one field must leave alone.
struct Snapshot {
  QString birth, event, years, months, days, answer, clipboard;
  bool age, birth_mode, event_mode, auto_copy;

  explicit Snapshot(const TOrvaneFm& fm)
      : birth(fm.Birth->text()),
        event(fm.Event->text()),
        years(fm.Years->text()),
        months(fm.Months->text()),
        days(fm.Days->text()),
        answer(fm.Answer->text()),
        clipboard(QGuiApplication::clipboard()->text()),
        age(fm.RBage->isChecked()),
        birth_mode(fm.RbBirth->isChecked()),
        event_mode(fm.RBEvent->isChecked()),
        auto_copy(fm.AutoCopy->isChecked()) {}
};

// What a masked field shows and gives must always hold: a date field ten
// cells with the separator in its two separator cells and digits or "_"
// elsewhere, its text the same with spaces; a number field three cells, its
// text at most three digits and spaces.
QString Inconsistency(const TMaskEdit& field, bool date, char separator) {
  const QString shown = field.text();
  const std::string text = field.Text();
  const QString what =
      QStringLiteral(" (shows \"%1\", text \"%2\")").arg(shown, QString::fromStdString(text));
  if (shown.size() != (date ? 10 : 3))
    return QStringLiteral("wrong number of cells") + what;
  for (int i = 0; i < shown.size(); ++i) {
    const QChar c = shown[i];
    const bool separator_cell = date && (i == 2 || i == 5);
    if (separator_cell
            ? c != QLatin1Char(separator)
            : !(c == QLatin1Char('_') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
      return QStringLiteral("a cell holds '%1'").arg(c) + what;
  }
  if (date ? text.size() != 10 : text.size() > 3)
    return QStringLiteral("wrong length of text") + what;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const QChar cell = shown[static_cast<int>(i)];
    const char expected = cell == QLatin1Char('_') ? ' ' : static_cast<char>(cell.unicode());
    if (date ? text[i] != expected : !(text[i] == ' ' || (text[i] >= '0' && text[i] <= '9')))
      return QStringLiteral("text does not follow the cells") + what;
  }
  return {};
}

}  // namespace

class HostileInputTest : public QObject, private orvane::win::testing::WindowFixture {
  Q_OBJECT

 private:
  // Types a whole field's digits after Tab has selected it.
  void Fill(TMaskEdit* field, const QString& digits) {
    QVERIFY(TabTo(field));
    Type(digits);
  }
  // The Age at Event of two dates typed as the settings order them, by
  // mouse clicks on the mode and the Update button.
  void AnswerAnAge(const QString& birth, const QString& event) {
    Fill(fm_->Birth, birth);
    Fill(fm_->Event, event);
    Fill(fm_->Years, QStringLiteral("0"));
    Fill(fm_->Months, QStringLiteral("0"));
    Fill(fm_->Days, QStringLiteral("0"));
    Click(fm_->RBage);
    QVERIFY(fm_->RBage->isChecked());
    Click(fm_->BitBtn1);
  }

 private Q_SLOTS:
  void init() { SetUpWindows(); }
  void cleanup() { TearDownWindows(); }

  void pasteIntoEachKindOfField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("shown");  // the field afterwards; "" for the answer box

    const QString nul(QChar(u'\0'));
    const QString megabyte_digits(1 << 20, QLatin1Char('9'));
    QTest::newRow("date, a megabyte of digits") << "Birth" << megabyte_digits << "99/99/9999";
    QTest::newRow("date, a date and a megabyte of letters")
        << "Event" << QStringLiteral("12051990") + QString(1 << 20, QLatin1Char('x'))
        << "12/05/1990";
    // One character for each cell, the separator taken only in separator
    // cells; anything but a digit leaves a digit cell unfilled.
    QTest::newRow("date, NUL first")
        << "Birth" << nul + QStringLiteral("12/05/1990") << "_1/2_/05_1";
    QTest::newRow("date, control characters")
        << "Event" << QStringLiteral("12\t/05\r\n/1990\x7f\x1b") << "12/__/05__";
    QTest::newRow("date, full-width digits")
        << "Birth" << QStringLiteral("\uff11\uff12/\uff10\uff15/\uff11\uff19\uff19\uff10")
        << "__/__/____";
    QTest::newRow("date, a character outside the BMP counts once")
        << "Event" << QStringLiteral("\U0001F600") + QStringLiteral("12/05/1990") << "_1/2_/05_1";
    QTest::newRow("date, combining marks")
        << "Birth" << QStringLiteral("1\u03012/05/1990") << "1_/2_/05_1";
    QTest::newRow("number, a megabyte of digits")
        << "Years" << QString(1 << 20, QLatin1Char('7')) << "777";
    QTest::newRow("number, NUL and a tab") << "Months" << nul + QStringLiteral("\t7") << "__7";
    QTest::newRow("number, Arabic-Indic digits")
        << "Days" << QStringLiteral("\u0663\u0664\u0665") << "___";
    QTest::newRow("answer box, a megabyte") << "Answer" << QString(1 << 20, QLatin1Char('x')) << "";
    QTest::newRow("answer box, NUL and control characters")
        << "Answer" << nul + QStringLiteral("a\tb\r\nc\x1b") + nul << "";
    QTest::newRow("answer box, non-ASCII")
        << "Answer" << QStringLiteral("Abt \u00e9t\u00e9 \U0001F600 \u5e74") << "";
  }

  void pasteIntoEachKindOfField() {
    QFETCH(QString, field);
    QFETCH(QString, clipboard);
    QFETCH(QString, shown);

    // A window with something in every field, a mode and an answer.
    fm_->RBage->setChecked(true);
    fm_->Answer->setText(QStringLiteral("Years 1 Months 2 Days 3"));
    Fill(fm_->Birth, QStringLiteral("03151950"));
    Fill(fm_->Event, QStringLiteral("03151990"));
    Fill(fm_->Years, QStringLiteral("1"));
    Fill(fm_->Months, QStringLiteral("2"));
    Fill(fm_->Days, QStringLiteral("3"));
    Key(Qt::Key_Tab);
    QGuiApplication::clipboard()->setText(clipboard);
    QCOMPARE(QGuiApplication::clipboard()->text().size(), clipboard.size());

    QWidget* target = nullptr;
    const std::vector<std::pair<QString, QWidget*>> fields = {
        {"Birth", fm_->Birth},   {"Event", fm_->Event}, {"Years", fm_->Years},
        {"Months", fm_->Months}, {"Days", fm_->Days},   {"Answer", fm_->Answer}};
    for (const auto& [name, w] : fields) {
      if (name == field)
        target = w;
    }
    QVERIFY(target);
    QVERIFY(TabTo(target));
    const Snapshot before(*fm_);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    const Snapshot after(*fm_);

    // The clipboard, the other fields and the choices are as they were.
    QCOMPARE(after.clipboard, before.clipboard);
    QCOMPARE(after.age, before.age);
    QCOMPARE(after.auto_copy, before.auto_copy);
    const std::vector<std::pair<QString, std::pair<QString, QString>>> texts = {
        {"Birth", {before.birth, after.birth}}, {"Event", {before.event, after.event}},
        {"Years", {before.years, after.years}}, {"Months", {before.months, after.months}},
        {"Days", {before.days, after.days}},    {"Answer", {before.answer, after.answer}}};
    for (const auto& [name, pair] : texts) {
      if (name != field)
        QCOMPARE(pair.second, pair.first);
    }
    QCOMPARE(shown_.size(), std::size_t{0});

    if (field == "Answer") {
      // The answer box takes what a line edit can hold, and the next Update
      // writes its answer over it.
      QVERIFY(!fm_->Answer->text().isEmpty());
      QVERIFY(fm_->Answer->text().size() <= fm_->Answer->maxLength());
      Click(fm_->BitBtn1);
      QCOMPARE(fm_->Answer->text(), kAnswer);
      return;
    }
    auto* masked = static_cast<TMaskEdit*>(target);
    const bool date = masked == fm_->Birth || masked == fm_->Event;
    QCOMPARE(masked->text(), shown);
    QCOMPARE(Inconsistency(*masked, date, settings_.DateSeparator), QString());
    // The pasted content is what Escape returns to: the field stays as it is.
    Key(Qt::Key_Escape);
    QCOMPARE(masked->text(), shown);
    QCOMPARE(Focus(), target);
  }

  void oddRegionalSettingsKeepTheFieldsUsable_data() {
    QTest::addColumn<QString>("locale");  // the keys come from this locale when given
    QTest::addColumn<QString>("sDate");   // a null text: the key is missing
    QTest::addColumn<QString>("sShortDate");
    QTest::addColumn<QString>("empty");  // how an empty date field shows
    QTest::addColumn<QString>("birth");  // digits typed for 15 March 1950
    QTest::addColumn<QString>("event");  // and for 15 March 1990

    const QString none;
    const QString dmy_birth = QStringLiteral("15031950"), dmy_event = QStringLiteral("15031990");
    QTest::newRow("empty separator") << ""
                                     << ""
                                     << "dd.MM.yyyy"
                                     << "__/__/____" << dmy_birth << dmy_event;
    QTest::newRow("multi-byte separator") << ""
                                          << "\u2013"
                                          << "dd\u2013MM\u2013yyyy"
                                          << "__/__/____" << dmy_birth << dmy_event;
    QTest::newRow("digit separator") << ""
                                     << "1"
                                     << "d1m1yyyy"
                                     << "__/__/____" << dmy_birth << dmy_event;
    QTest::newRow("blank separator") << ""
                                     << " "
                                     << "dd MM yyyy"
                                     << "__/__/____" << dmy_birth << dmy_event;
    QTest::newRow("unfilled mark as separator") << ""
                                                << "_"
                                                << "m_d_yyyy"
                                                << "__/__/____"
                                                << "03151950"
                                                << "03151990";
    // Year first: the four year cells first.
    QTest::newRow("very long format, year first")
        << ""
        << "-" << QString(100000, QLatin1Char('y')) << "____-__-__"
        << "19500315"
        << "19900315";
    QTest::newRow("format without d, m or y") << ""
                                              << "."
                                              << "%%%%"
                                              << "__.__.____"
                                              << "03151950"
                                              << "03151990";
    QTest::newRow("locale that does not exist")
        << "xx_NOWHERE.UTF-8" << none << none << "__/__/____"
        << "03151950"
        << "03151990";
  }

  void oddRegionalSettingsKeepTheFieldsUsable() {
    QFETCH(QString, locale);
    QFETCH(QString, sDate);
    QFETCH(QString, sShortDate);
    QFETCH(QString, empty);
    QFETCH(QString, birth);
    QFETCH(QString, event);

    RegionalKeys keys;
    if (!locale.isEmpty()) {
      const QByteArray saved = qgetenv("LC_ALL");
      qputenv("LC_ALL", locale.toUtf8());
      keys = ReadSystemRegionalKeys();
      qputenv("LC_ALL", saved);
    } else {
      if (!sDate.isNull())
        keys.sDate = sDate.toStdString();
      if (!sShortDate.isNull())
        keys.sShortDate = sShortDate.toStdString();
    }
    Fresh(SettingsFromKeys(keys));
    QCOMPARE(fm_->Birth->text(), empty);
    QCOMPARE(fm_->Event->text(), empty);

    QGuiApplication::clipboard()->setText(QStringLiteral("(clipboard before)"));
    AnswerAnAge(birth, event);
    QCOMPARE(fm_->Answer->text(), kAnswer);
    QCOMPARE(shown_.size(), std::size_t{0});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("(clipboard before)"));
  }

  void keyStormLeavesAWindowThatAnswers() {
    std::mt19937 random(20261222);  // seeded: the same storm every run
    const auto pick = [&random](int n) {
      return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    const std::vector<Qt::Key> keys = {
        Qt::Key_0,      Qt::Key_1,       Qt::Key_5,     Qt::Key_9,        Qt::Key_Slash,
        Qt::Key_Period, Qt::Key_Minus,   Qt::Key_A,     Qt::Key_X,        Qt::Key_Space,
        Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Left,  Qt::Key_Right,    Qt::Key_Up,
        Qt::Key_Down,   Qt::Key_Home,    Qt::Key_End,   Qt::Key_Delete,   Qt::Key_Backspace,
        Qt::Key_Escape, Qt::Key_Return,  Qt::Key_Enter, Qt::Key_Insert,   Qt::Key_U,
        Qt::Key_C,      Qt::Key_V,       Qt::Key_F1,    Qt::Key_PageDown, Qt::Key_Menu,
    };
    const std::vector<Qt::KeyboardModifiers> modifiers = {Qt::NoModifier,
                                                          Qt::NoModifier,
                                                          Qt::NoModifier,
                                                          Qt::ShiftModifier,
                                                          Qt::ControlModifier,
                                                          Qt::AltModifier,
                                                          Qt::ShiftModifier | Qt::ControlModifier};
    const std::vector<QString> pastes = {
        QStringLiteral("12/05/1990"),
        QStringLiteral("12051990"),
        QStringLiteral("7"),
        QString(QChar(u'\0')) + QStringLiteral("1\t2"),
        QStringLiteral("\U0001F600\u00e9"),
        QString(100000, QLatin1Char('3')),
        QStringLiteral(""),
        QStringLiteral("-1"),
    };
    // The texts an error box may show while the storm blows.
    const QRegularExpression allowed(
        QStringLiteral("^(Invalid input value\\.  Use escape key to abandon changes\\."
                       "|'[^']*' is not a valid (date|integer value)\\."
                       "|Invalid argument to date encode\\.)$"));

    // A menu that a right click or the menu key opens is dismissed soon
    // after, as a user would; some (a scroll bar's) run a loop of their own.
    QTimer dismiss;
    dismiss.setInterval(50);
    connect(&dismiss, &QTimer::timeout, this, [] {
      if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    });
    dismiss.start();

    const char sep = settings_.DateSeparator;
    for (int step = 0; step < 3000; ++step) {
      const int kind = pick(100);
      if (kind < 65) {
        Key(keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))],
            modifiers[static_cast<std::size_t>(pick(static_cast<int>(modifiers.size())))]);
      } else if (kind < 85) {
        const QPoint at(pick(fm_->width()), pick(fm_->height()));
        QTest::mouseClick(fm_->windowHandle(), pick(4) ? Qt::LeftButton : Qt::RightButton,
                          Qt::NoModifier, at);
      } else {
        QGuiApplication::clipboard()->setText(
            pastes[static_cast<std::size_t>(pick(static_cast<int>(pastes.size())))]);
        Key(Qt::Key_Insert, Qt::ShiftModifier);
      }
      if (pick(10) == 0)
        QApplication::processEvents();
      // Close (or Enter on it) ends the program; the user starts it again.
      if (!fm_->isVisible()) {
        fm_->show();
        QVERIFY(QTest::qWaitForWindowActive(fm_.get()));
      }
      if (about_->isVisible() && pick(4) == 0)
        about_->hide();
      for (TMaskEdit* f : {fm_->Birth, fm_->Event})
        QVERIFY2(Inconsistency(*f, true, sep).isEmpty(), qPrintable(Inconsistency(*f, true, sep)));
      for (TMaskEdit* f : {fm_->Years, fm_->Months, fm_->Days})
        QVERIFY2(Inconsistency(*f, false, sep).isEmpty(),
                 qPrintable(Inconsistency(*f, false, sep)));
    }
    // The storm reached the fields and the Update command: it raised errors,
    // each one of the window's own.
    QVERIFY(!shown_.empty());
    for (const ErrorBoxContent& box : shown_) {
      QVERIFY2(allowed.match(QString::fromStdString(box.text)).hasMatch(), box.text.c_str());
      QCOMPARE(box.caption, std::string("orvane"));
    }

    // After the storm: the about box away, the window active, and a field
    // left changed put back with Escape, as a user would.
    dismiss.stop();
    while (QWidget* popup = QApplication::activePopupWidget())
      popup->close();
    about_->hide();
    fm_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fm_.get()));
    if (qobject_cast<TMaskEdit*>(Focus()))
      Key(Qt::Key_Escape);
    if (!fm_->AutoCopy->isChecked())
      Click(fm_->AutoCopy);
    QVERIFY(fm_->AutoCopy->isChecked());
    // An Alt+U of the storm presses Update a tenth of a second later (even
    // when the focus has moved on since): let every such press come first.
    QTest::qWait(250);
    shown_.clear();
    AnswerAnAge(QStringLiteral("03151950"), QStringLiteral("03151990"));
    QVERIFY2(shown_.empty(), shown_.empty() ? "" : shown_.front().text.c_str());
    QCOMPARE(fm_->Answer->text(), kAnswer);
    QCOMPARE(QGuiApplication::clipboard()->text(), kAnswer);
  }
};

QTEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"

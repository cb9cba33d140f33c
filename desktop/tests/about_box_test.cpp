// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The about box, driven by real Qt events on the offscreen platform; and the
// pictures it and the main window show.
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include "desktop/about_box.h"
#include "desktop/form_style.h"
#include "desktop/pictures.h"

using orvane::win::FirstShowingPosition;
using orvane::win::FormFont;
using orvane::win::ScaledRect;
using orvane::win::TAboutBox;

// Checks the about box from outside: where it first shows, how keys and closing act on it, its
// texts, layout and bevels, and then the pictures. Tests that need focus or activation go through
// ShowAndActivate; those that only read the controls call show(), because the controls do not
// exist before the first showing. Functions ending in _data fill the rows that the function of the
// same name fetches. Each test owns its box, and cleanup checks that none outlives it.
class AboutBoxTest : public QObject {
  Q_OBJECT

 private:
  // Shows the box as the About button does and waits until it is active.
  static bool ShowAndActivate(TAboutBox& box) {
    box.ShowBox();
    // Activation arrives through the event loop, so focus and active-window checks are reliable
    // only after this wait. It gives false on a timeout, which callers turn into a failure.
    return QTest::qWaitForWindowActive(&box);
  }

  static int BoxesOpen() {
    int count = 0;
    // topLevelWidgets() lists hidden windows too, so a closed box that still exists is counted.
    for (QWidget* w : QApplication::topLevelWidgets())
      count += qobject_cast<TAboutBox*>(w) ? 1 : 0;
    return count;
  }

 private Q_SLOTS:
  // Qt Test runs this after each test function and after each data row. A box on the stack is gone
  // by then; one made with new must have been deleted by the test.
  void cleanup() { QCOMPARE(BoxesOpen(), 0); }

  void firstShowingPositionCentresAndClamps_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");
    // Half of what is left over on each axis: (800 - 300) / 2 = 250 and (600 - 200) / 2 = 200.
    QTest::newRow("even halves") << QRect(0, 0, 800, 600) << QSize(300, 200) << QPoint(250, 200);
    // 495 / 2 and 359 / 2 lose their halves, giving 247 and 179.
    QTest::newRow("remainders dropped")
        << QRect(0, 0, 800, 600) << QSize(305, 241) << QPoint(247, 179);
    // Centring would give a negative x, (200 - 305) / 2, so x is held at the screen's left edge
    // while y is still centred at 180.
    QTest::newRow("wider than the screen")
        << QRect(0, 0, 200, 600) << QSize(305, 240) << QPoint(0, 180);
    QTest::newRow("taller than the screen")
        << QRect(0, 0, 800, 100) << QSize(300, 241) << QPoint(250, 0);
    QTest::newRow("exactly the screen") << QRect(0, 0, 300, 241) << QSize(300, 241) << QPoint(0, 0);
    // The screen's own origin is added: (1280 - 305) / 2 = 487 to the right of 1920, and (1024 -
    // 240) / 2 = 392 down.
    QTest::newRow("screen right of another")
        << QRect(1920, 0, 1280, 1024) << QSize(305, 240) << QPoint(1920 + 487, 392);
  }
  void firstShowingPositionCentresAndClamps() {
    QFETCH(QRect, screen);
    QFETCH(QSize, outer);
    QFETCH(QPoint, expected);
    QCOMPARE(FirstShowingPosition(screen, outer), expected);
  }

  void showingMakesVisibleActiveAndFocusesTheButton() {
    QWidget main;  // stands in for the main window
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    // The main window is already active here, so the box has to take the activation from it rather
    // than get it for want of another window.
    TAboutBox box;
    QVERIFY(!box.isVisible());
    QVERIFY(ShowAndActivate(box));
    QVERIFY(box.isVisible());
    QCOMPARE(QApplication::activeWindow(), &box);
    QCOMPARE(QApplication::focusWidget(), box.OKButton);
    QVERIFY(main.isVisible());  // not modal: the main window stays as it was
    QVERIFY(main.isEnabled());

    // The main window comes to the front; About again brings the same box
    // back, and there is still one box.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QVERIFY(ShowAndActivate(box));
    QCOMPARE(QApplication::activeWindow(), &box);
    QCOMPARE(BoxesOpen(), 1);
    QVERIFY(box.isVisible());
    // Without a parent the box is a window of its own, not one kept above the main window.
    QCOMPARE(box.parent(), nullptr);

    // Closing the active box makes the main window active again.
    box.OKButton->click();
    QVERIFY(!box.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&main));
  }

  void firstShowingCentresLaterShowingsKeepThePosition() {
    TAboutBox box;
    QVERIFY(ShowAndActivate(box));
    // The whole screen counts, not availableGeometry(), so space taken by a task bar does not
    // shift the expected position.
    const QRect screen = box.screen()->geometry();
    // Centring goes by the outer size, window frame included, and not by the client area alone.
    const QRect outer = box.frameGeometry();
    QCOMPARE(outer.topLeft(), screen.topLeft() + QPoint((screen.width() - outer.width()) / 2,
                                                        (screen.height() - outer.height()) / 2));

    // A move away from the centre on both axes, so that centring again at the second showing would
    // be noticed.
    const QPoint moved = box.pos() + QPoint(-37, 23);
    box.move(moved);
    QCOMPARE(box.pos(), moved);
    box.OKButton->click();
    QVERIFY(!box.isVisible());
    QVERIFY(ShowAndActivate(box));
    QCOMPARE(box.pos(), moved);
    QCOMPARE(box.frameGeometry().size(), outer.size());
  }

  void keysOnTheBox_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Whether the box is still open after the key; false means that the key pressed the button and
    // so closed it.
    QTest::addColumn<bool>("staysVisible");
    QTest::newRow("Return presses the default button")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
    // The keypad's Enter arrives with KeypadModifier set, so a test for no modifiers at all would
    // miss it.
    QTest::newRow("keypad Enter presses the default button")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
    QTest::newRow("Space presses the focused button")
        << int(Qt::Key_Space) << Qt::KeyboardModifiers() << false;
    // A plain QDialog closes on Escape; this row holds the box to staying open.
    QTest::newRow("Escape does nothing") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
    // With a modifier held, Return must not count as the default button's key, even though that
    // button has the focus.
    for (const auto& [name, mod] : {std::pair{"Shift", Qt::ShiftModifier},
                                    {"Ctrl", Qt::ControlModifier},
                                    {"Alt", Qt::AltModifier}}) {
      QTest::addRow("%s+Return presses nothing", name)
          << int(Qt::Key_Return) << Qt::KeyboardModifiers(mod) << true;
    }
  }
  void keysOnTheBox() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, staysVisible);
    TAboutBox box;
    QVERIFY(ShowAndActivate(box));
    // The key goes to the focused widget, as a real one would, and reaches the box only if that
    // widget passes it on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(box.isVisible(), staysVisible);
    if (staysVisible)
      QCOMPARE(QApplication::focusWidget(), box.OKButton);
  }

  void tabAndBacktabLeaveTheFocusOnTheButton() {
    TAboutBox box;
    QVERIFY(ShowAndActivate(box));
    QTest::keyClick(box.OKButton, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box.OKButton);
    // Shift is sent along because that is how a keyboard produces Backtab.
    QTest::keyClick(box.OKButton, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), box.OKButton);
  }

  void closingHidesAndTheBoxSurvives_data() {
    QTest::addColumn<bool>("byWindowSystem");
    QTest::newRow("close of the widget") << false;
    // QWindow::close() starts at the native window's side and reaches the widget as a close event,
    // a different path from QWidget::close().
    QTest::newRow("close from the window system") << true;  // Alt+F4, the system menu
  }
  void closingHidesAndTheBoxSurvives() {
    QFETCH(bool, byWindowSystem);
    // QPointer becomes null when its object is destroyed, so the test can ask whether the box
    // survived without touching freed memory.
    QPointer<TAboutBox> box = new TAboutBox;
    QVERIFY(ShowAndActivate(*box));
    if (byWindowSystem)
      box->windowHandle()->close();
    else
      box->close();
    // A widget with WA_DeleteOnClose is deleted through a deferred event. Running those events now
    // makes such a deletion show up in the next check instead of after the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!box.isNull());
    QVERIFY(!box->isVisible());
    QVERIFY(ShowAndActivate(*box));  // and it comes back as it was
    QCOMPARE(box->ProductName->text(), QStringLiteral("Orvane"));
    // The box has no parent to delete it, and cleanup would count it as still open.
    delete box.data();
  }

  void labelsHaveTheirTextsAndFonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("ProductName") << "ProductName"
                                 << "Orvane" << true << false;
    QTest::newRow("Version") << "Version"
                             << "Version 1.0b" << false << false;
    QTest::newRow("Copyright") << "Copyright" << QStringLiteral("\u00A9 2026 Orvane developers")
                               << false << false;
    QTest::newRow("Comments") << "Comments"
                              << "To help in Family History calculations and what ifs. See "
                                 "ReadMe.Txt for more information."
                              << false << false;
    QTest::newRow("Label1") << "Label1"
                            << "orvane@example.org" << false << true;
  }
  void labelsHaveTheirTextsAndFonts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    TAboutBox box;
    // Showing makes the controls; a search before this would find no label.
    box.show();
    const auto* label = box.Panel1->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().family(), FormFont().family());
    // The size is a fixed 11 pixels here, while the geometry tests go through box.Scale().
    QCOMPARE(label->font().pixelSize(), 11);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->font().italic(), italic);
    QVERIFY(!label->text().contains(QLatin1Char('&')));  // no access keys
  }

  void noTextIsClipped() {
    TAboutBox box;
    box.show();
    const QRect panel = box.Panel1->contentsRect();
    const auto labels = box.Panel1->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // The five text labels and the picture. The count also keeps the loop below from passing
    // because it found nothing.
    QCOMPARE(labels.size(), 6);
    for (const QLabel* label : labels) {
      const QByteArray name = label->objectName().toLatin1();
      QVERIFY2(panel.contains(label->geometry()), name);  // inside the bevels
      if (label == box.ProgramIcon)
        continue;
      // A wrapping label has a fixed width, so what matters is the height its text needs at that
      // width. The others must fit their size hint both ways.
      if (label->wordWrap()) {
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), name);
      } else {
        QVERIFY2(label->sizeHint().width() <= label->width(), name);
        QVERIFY2(label->sizeHint().height() <= label->height(), name);
      }
    }
    // The comment keeps its width and wraps within it.
    QCOMPARE(box.Comments->width(), ScaledRect({24, 104, 239, 26}, box.Scale()).width());
    // Room for at least two lines, which shows that the text really wraps.
    QVERIFY(box.Comments->height() >= 2 * QFontMetrics(box.Comments->font()).height());

    // initFrom copies the widget's general state but not a button's text, so the text is set by
    // hand before the style is asked for the room inside the frame.
    QStyleOptionButton option;
    option.initFrom(box.OKButton);
    option.text = box.OKButton->text();
    const QRect contents =
        box.style()->subElementRect(QStyle::SE_PushButtonContents, &option, box.OKButton);
    QVERIFY(QFontMetrics(box.OKButton->font()).horizontalAdvance(box.OKButton->text()) <=
            contents.width());
  }

  void controlsStandAtTheirScaledPositions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("designed");
    // For an unsized label only the top-left corner is compared; the width and height of its
    // designed rectangle play no part.
    QTest::addColumn<bool>("sized");  // false: the label sizes itself to its text
    QTest::newRow("Panel1") << "Panel1" << QRect(8, 8, 281, 161) << true;
    QTest::newRow("ProgramIcon") << "ProgramIcon" << QRect(8, 8, 89, 81) << true;
    QTest::newRow("ProductName") << "ProductName" << QRect(104, 8, 89, 13) << false;
    QTest::newRow("Version") << "Version" << QRect(104, 32, 59, 13) << false;
    QTest::newRow("Copyright") << "Copyright" << QRect(104, 56, 145, 13) << false;
    QTest::newRow("Comments") << "Comments" << QRect(24, 104, 239, 26) << false;
    QTest::newRow("Label1") << "Label1" << QRect(104, 72, 142, 13) << false;
    QTest::newRow("OKButton") << "OKButton" << QRect(111, 180, 75, 25) << true;
  }
  // Shown, so that the controls exist and have been laid out: a sized
  // control stands at its scaled rectangle, the button widened where its
  // text needs more.
  void controlsStandAtTheirScaledPositions() {
    QFETCH(QString, name);
    QFETCH(QRect, designed);
    QFETCH(bool, sized);
    TAboutBox box;
    box.show();
    const auto* control = box.findChild<QWidget*>(name);
    QVERIFY(control);
    const QRect scaled = ScaledRect(designed, box.Scale());
    // expandedTo takes the larger value on each axis: a scaled size of 75 x 25 with a hint of 80 x
    // 24 gives 80 x 25.
    if (sized && control == box.OKButton)
      QCOMPARE(control->geometry(),
               QRect(scaled.topLeft(), scaled.size().expandedTo(control->sizeHint())));
    else if (sized)
      QCOMPARE(control->geometry(), scaled);
    else
      QCOMPARE(control->pos(), scaled.topLeft());
  }

  void windowIsAFixedDialogOfTheScaledSize() {
    TAboutBox box;
    const QSize client = ScaledRect({0, 0, 298, 213}, box.Scale()).size();
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.size(), client);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(box.minimumSize(), client);
    QCOMPARE(box.maximumSize(), client);
    const Qt::WindowFlags flags = box.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(box.palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Button));
    // The controls are made when the box first shows, not at start-up.
    QVERIFY(box.findChildren<QWidget*>().isEmpty());
    box.show();
    // Making the controls must leave the window at the size it had before.
    QCOMPARE(box.size(), ScaledRect({0, 0, 298, 213}, box.Scale()).size());
    // Can be asked only now, since the button is made by the showing above.
    QVERIFY(box.OKButton->isDefault());
  }

  void panelIsWhiteWithALoweredAndARaisedBevel() {
    TAboutBox box;
    box.show();
    const QImage panel = box.Panel1->grab().toImage();
    const QPalette& colours = box.Panel1->palette();
    // The last column and row: a panel 281 pixels wide has r = 280. The samples lie halfway along
    // each side, away from the corners where light and dark edges meet.
    const int r = panel.width() - 1;
    const int b = panel.height() - 1;
    // Outer bevel, lowered: shadow above and left, highlight below and right.
    QCOMPARE(panel.pixel(r / 2, 0), colours.color(QPalette::Dark).rgb());
    QCOMPARE(panel.pixel(0, b / 2), colours.color(QPalette::Dark).rgb());
    QCOMPARE(panel.pixel(r / 2, b), colours.color(QPalette::Light).rgb());
    QCOMPARE(panel.pixel(r, b / 2), colours.color(QPalette::Light).rgb());
    // Inner bevel, raised: the other way round.
    QCOMPARE(panel.pixel(r / 2, 1), colours.color(QPalette::Light).rgb());
    QCOMPARE(panel.pixel(1, b / 2), colours.color(QPalette::Light).rgb());
    QCOMPARE(panel.pixel(r / 2, b - 1), colours.color(QPalette::Dark).rgb());
    QCOMPARE(panel.pixel(r - 1, b / 2), colours.color(QPalette::Dark).rgb());
    // Three pixels in from the corner is past both one-pixel bevels, so this is the panel's own
    // ground.
    QCOMPARE(panel.pixel(r - 3, b - 3), QColor(Qt::white).rgb());
    // With equal colours the checks above could not tell a raised bevel from a lowered one.
    QVERIFY(colours.color(QPalette::Dark) != colours.color(QPalette::Light));
  }

  void picturesAreThereInTheirSizes() {
    const QImage acorn = orvane::win::AcornPicture().toImage();
    QCOMPARE(acorn.size(), QSize(75, 65));
    QVERIFY(!acorn.hasAlphaChannel());  // nothing of it is transparent
    QCOMPARE(acorn.pixel(0, 0), QColor(Qt::white).rgb());

    const QIcon icon = orvane::win::MainIcon();
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    // Both drawings must be in the icon itself: QIcon can scale a large pixmap down, so a missing
    // 16 x 16 one would otherwise go unnoticed.
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    QVERIFY(!icon.pixmap(32, 32).isNull());
  }

  void updateGlyphsAreTicksOnATransparentGround() {
    for (const bool enabled : {true, false}) {
      const QImage glyph = orvane::win::UpdateGlyph(enabled).toImage();
      QCOMPARE(glyph.size(), QSize(16, 16));
      // The lower-left pixel is the one whose colour UpdateGlyph clears. The upper-left check
      // after it shows that matching pixels elsewhere are cleared too.
      QCOMPARE(glyph.pixelColor(0, 15).alpha(), 0);
      QCOMPARE(glyph.pixelColor(0, 0).alpha(), 0);
      int opaque = 0;
      int red = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const QColor c = glyph.pixelColor(x, y);
          if (c.alpha() == 0)
            continue;
          // A pixel is either fully clear or fully opaque; the glyph has no half-transparent
          // edges.
          QCOMPARE(c.alpha(), 255);
          ++opaque;
          // Counts clearly red pixels: red 200 with green 40 passes, since 200 > 144. A grey has
          // equal channels and can never exceed twice itself plus 64.
          red += c.red() > 2 * c.green() + 64 ? 1 : 0;
        }
      }
      // More than 30 of the 256 pixels must remain, so a glyph cleared almost entirely fails.
      QVERIFY2(opaque > 30, enabled ? "enabled" : "disabled");
      if (enabled)
        QVERIFY(red > 30);  // the red tick
      else
        QCOMPARE(red, 0);  // the grey one
    }
  }
};

// Makes the QApplication and runs the private slots as tests. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Both windows laid out in fonts of other heights and proportions, under
// fonts that a platform theme sets per widget class, and under a dark
// palette.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/about_box.h"
#include "desktop/form_layout.h"
#include "desktop/form_style.h"
#include "desktop/main_window.h"
#include "desktop/masked_edit.h"
#include "reckoning/clock.h"

using namespace orvane;
using namespace orvane::win;

Q_DECLARE_METATYPE(std::vector<DesignedControl>)
Q_DECLARE_METATYPE(char)

namespace {

const FixedClock kToday{std::chrono::year{2026} / 12 / 22};

QFont FontOf(const char* family, int pixels) {
  QFont font{QString::fromLatin1(family)};
  font.setPixelSize(pixels);
  return font;
}

bool SameFont(const QFont& a, const QFont& b) {
  return a.family() == b.family() && a.pixelSize() == b.pixelSize() &&
         a.pointSize() == b.pointSize() && a.bold() == b.bold() && a.italic() == b.italic();
}

// The contrast ratio of two colours (1 to 21), by their relative luminance.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The width a line edit's text takes inside its frame and margins.
int TextRoom(const QLineEdit* edit) {
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  const QMargins m = edit->textMargins();
  return edit->width() - 2 * frame - m.left() - m.right() - 2 * 2;
}

// A text control whose text fits it whole.
void CheckTextFits(const QWidget* w) {
  const QByteArray name = w->metaObject()->className();
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) < TextRoom(edit), name);
    QVERIFY2(edit->fontMetrics().height() <= edit->height(), name);
    return;
  }
  if (const auto* label = qobject_cast<const QLabel*>(w); label && label->wordWrap()) {
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), name);
    return;
  }
  QVERIFY2(w->sizeHint().width() <= w->width(), name);
  QVERIFY2(w->sizeHint().height() <= w->height(), name);
}

// No two controls overlap that do not overlap as designed.
template <class Placed>
void CheckNoNewOverlaps(const std::vector<std::pair<QWidget*, QRect>>& controls, Placed placed) {
  for (const auto& [a, designed_a] : controls) {
    for (const auto& [b, designed_b] : controls) {
      if (a == b || designed_a.intersects(designed_b))
        continue;
      QVERIFY2(!placed(a).intersects(placed(b)),
               qPrintable(a->metaObject()->className() + QStringLiteral(" over ") +
                          b->metaObject()->className() + QStringLiteral(" at ") +
                          QString::number(designed_b.x()) + QLatin1Char(',') +
                          QString::number(designed_b.y())));
    }
  }
}

// The window's stored outer rectangle.
const QRect kStored(221, 383, 311, 204);

void AddFontRows() {
  QTest::addColumn<QFont>("font");
  QTest::newRow("design font") << DesignFont();
  QTest::newRow("1.4 times as high") << FontOf("Liberation Sans", 15);
  QTest::newRow("twice as high") << FontOf("Liberation Sans", 22);
  QTest::newRow("a wider font") << FontOf("DejaVu Sans", 15);
  QTest::newRow("a wide font, large") << FontOf("DejaVu Sans", 25);
}

}  // namespace

class FormLayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    InstallFormStyle();
    // Fonts that a platform theme hands to particular widget classes: the
    // window's font must win over every one of them.
    const QFont themed = FontOf("DejaVu Serif", 19);
    for (const char* cls : {"QLabel", "QPushButton", "QAbstractButton", "QRadioButton", "QCheckBox",
                            "QLineEdit", "QFrame", "QWidget"}) {
      QApplication::setFont(themed, cls);
    }
  }

  void placeControlsScalesEveryEdge_data() {
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("identity") << QRect(80, 8, 65, 21) << 1.0 << QRect(80, 8, 65, 21);
    QTest::newRow("double") << QRect(80, 8, 65, 21) << 2.0 << QRect(160, 16, 130, 42);
    // Edges are scaled and rounded, not sizes: neighbours stay neighbours.
    QTest::newRow("rounded edges") << QRect(5, 5, 5, 5) << 1.5 << QRect(8, 8, 7, 7);
  }
  void placeControlsScalesEveryEdge() {
    QFETCH(QRect, designed);
    QFETCH(double, scale);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceControls({{designed, {}}}, scale).front(), placed);
  }

  void fitScale_data() {
    QTest::addColumn<std::vector<DesignedControl>>("form");
    QTest::addColumn<double>("text_scale");
    QTest::addColumn<double>("at_least");
    QTest::addColumn<double>("below");
    const QRect left(8, 8, 64, 13), right(80, 8, 30, 13), area(0, 0, 120, 30);
    // Texts that fit at the text scale: the text scale exactly.
    QTest::newRow("fits as designed")
        << std::vector<DesignedControl>{{left, {70, 13}}, {right, {}}} << 1.0 << 1.0 << 1.0 + 1e-9;
    QTest::newRow("fits when scaled")
        << std::vector<DesignedControl>{{left, {100, 20}}, {right, {}}} << 1.5 << 1.5 << 1.5 + 1e-9;
    // 90 pixels from 8 need the gap to 80 scaled by 90 / 72.
    QTest::newRow("too wide for its room")
        << std::vector<DesignedControl>{{left, {90, 13}}, {right, {}}} << 1.0 << 1.25 << 1.27;
    // Growing down into the area's edge.
    QTest::newRow("too high for the area")
        << std::vector<DesignedControl>{{{8, 8, 50, 13}, {10, 44}}} << 1.0 << 2.0 << 2.02;
    // Inside a frame, one designed pixel from its edge: 60 pixels from 12
    // in 59 - 12.
    QTest::newRow("inside a frame")
        << std::vector<DesignedControl>{{{10, 2, 50, 26}, {}}, {{12, 4, 20, 13}, {60, 13}}} << 1.0
        << 60.0 / 47 << 60.0 / 47 + 0.02;
    // Two controls that overlap as designed may overlap more.
    QTest::newRow("overlapping as designed")
        << std::vector<DesignedControl>{{{8, 8, 50, 13}, {90, 13}}, {{40, 8, 50, 13}, {}}} << 1.0
        << 1.0 << 1.0 + 1e-9;
    // Growing both ways into a control that is below and to the right: its
    // edges, at 12 scaled, must reach 15.
    QTest::newRow("diagonal neighbour")
        << std::vector<DesignedControl>{{{0, 0, 10, 10}, {15, 15}}, {{12, 12, 10, 10}, {}}} << 1.0
        << 14.5 / 12 << 1.22;
    QTest::newRow("keeping clear") << std::vector<DesignedControl>{{left, {70, 13}, 4}, {right, {}}}
                                   << 1.0 << 74.0 / 72 << 74.0 / 72 + 0.02;
  }
  void fitScale() {
    QFETCH(std::vector<DesignedControl>, form);
    QFETCH(double, text_scale);
    QFETCH(double, at_least);
    QFETCH(double, below);
    const double scale = FitScale(form, {0, 0, 120, 30}, text_scale);
    QVERIFY2(scale >= at_least - 1e-9 && scale < below, qPrintable(QString::number(scale)));
  }

  void openingGeometry_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("needed");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("opens");
    const QRect screen(0, 0, 1280, 1024);
    const QSize frame(8, 29);
    QTest::newRow("design font: as stored") << frame << QSize() << screen << kStored;
    QTest::newRow("a form that the stored size holds")
        << frame << QSize(303, 175) << screen << kStored;
    QTest::newRow("a larger form grows the window in place")
        << frame << QSize(450, 260) << screen << QRect(221, 383, 458, 289);
    // Scale 2 on 1280 x 1024: 640 x 512 logical pixels.
    QTest::newRow("moved up and left just enough")
        << frame << QSize(606, 350) << QRect(0, 0, 640, 512) << QRect(26, 133, 614, 379);
    QTest::newRow("stored size off the screen: moved only")
        << frame << QSize() << QRect(0, 0, 640, 512) << QRect(221, 308, 311, 204);
    QTest::newRow("an available area that does not start at 0")
        << frame << QSize() << QRect(300, 400, 800, 600) << QRect(300, 400, 311, 204);
    QTest::newRow("larger than the screen: its size, at its corner")
        << frame << QSize(900, 700) << QRect(0, 24, 800, 576) << QRect(0, 24, 800, 576);
    QTest::newRow("no screen known: nothing moves")
        << QSize(0, 0) << QSize(400, 300) << QRect() << QRect(221, 383, 400, 300);
  }
  void openingGeometry() {
    QFETCH(QSize, frame);
    QFETCH(QSize, needed);
    QFETCH(QRect, available);
    QFETCH(QRect, opens);
    QCOMPARE(OpeningGeometry(kStored, frame, needed, available), opens);
  }

  void mainWindowInFonts_data() { AddFontRows(); }
  void mainWindowInFonts() {
    QFETCH(QFont, font);
    TOrvaneFm fm(TFormatSettings{}, kToday, font);
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fm));
    const double text_scale = FormTextHeight(font) / 13.0;
    QVERIFY(fm.Scale() >= text_scale);
    if (FormTextHeight(font) == 13)
      QCOMPARE(fm.Scale(), 1.0);

    const auto controls = fm.DesignedControls();
    CheckNoNewOverlaps(controls, [&](const QWidget* w) { return fm.PlacedGeometry(w); });
    if (QTest::currentTestFailed())
      return;
    // Every field full, the answer box with a long answer.
    fm.Answer->setText(QStringLiteral("Years 9998 Months 11 Days 30"));
    for (TMaskEdit* field : {fm.Birth, fm.Event})
      field->SetStartText("08/28/1888");
    for (TMaskEdit* field : {fm.Years, fm.Months, fm.Days})
      field->SetStartText("808");
    auto* scroll = fm.findChild<QScrollArea*>();
    const QRect content = scroll->widget()->rect();
    for (const auto& [w, designed] : controls) {
      const QByteArray name = w->metaObject()->className();
      // One font for every control: the window's, whatever the theme gives
      // the control's class (the entry fields add space between cells).
      QVERIFY2(SameFont(w->font(), font), name);
      if (w != fm.Panel1 && w != fm.Label4)
        CheckTextFits(w);
      QVERIFY2(content.contains(fm.PlacedGeometry(w)), name);
    }
    for (QWidget* rb : {fm.RBage, fm.RbBirth, fm.RBEvent})
      QVERIFY(fm.Panel1->geometry().contains(fm.PlacedGeometry(rb)));

    // At the design font the window opens at its stored size; in any other
    // font it opens large enough to show each control whole.
    if (fm.Scale() == 1.0)
      QCOMPARE(fm.frameGeometry().size(), QSize(311, 204));
    QApplication::processEvents();
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    const QRect viewport = scroll->viewport()->rect();
    for (const auto& [w, designed] : controls) {
      const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
      QVERIFY2(viewport.contains(shown), w->metaObject()->className());
    }
  }

  void aboutBoxInFonts_data() { AddFontRows(); }
  void aboutBoxInFonts() {
    QFETCH(QFont, font);
    TAboutBox box(font);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.Scale() >= FormTextHeight(font) / 13.0);
    // The client size scales with the controls.
    QCOMPARE(box.size(), ScaledRect({0, 0, 298, 213}, box.Scale()).size());
    QVERIFY(box.rect().contains(box.Panel1->geometry()));
    QVERIFY(box.rect().contains(box.OKButton->geometry()));
    QVERIFY(!box.Panel1->geometry().intersects(box.OKButton->geometry()));
    CheckTextFits(box.OKButton);

    const std::vector<std::pair<QWidget*, QRect>> on_panel = {
        {box.ProgramIcon, {8, 8, 89, 81}},  {box.ProductName, {104, 8, 89, 13}},
        {box.Version, {104, 32, 59, 13}},   {box.Copyright, {104, 56, 145, 13}},
        {box.Comments, {24, 104, 239, 26}}, {box.Label1, {104, 72, 142, 13}},
    };
    CheckNoNewOverlaps(on_panel, [](const QWidget* w) { return w->geometry(); });
    const QRect inside = box.Panel1->contentsRect();
    for (const auto& [w, designed] : on_panel) {
      QVERIFY2(inside.contains(w->geometry()), qPrintable(w->objectName()));
      if (w != box.ProgramIcon)
        CheckTextFits(w);
    }
    // The labels in the box's font, bold and italic where designed; the
    // comment in its two lines.
    QVERIFY(SameFont(box.Version->font(), font));
    QVERIFY(SameFont(box.Copyright->font(), font));
    QVERIFY(SameFont(box.Comments->font(), font));
    QVERIFY(SameFont(box.OKButton->font(), font));
    QVERIFY(box.ProductName->font().bold() && !box.ProductName->font().italic());
    QVERIFY(box.Label1->font().italic() && !box.Label1->font().bold());
    QCOMPARE(box.ProductName->font().family(), font.family());
    QCOMPARE(box.Label1->font().family(), font.family());
    const int line = box.Comments->fontMetrics().height();
    QVERIFY(box.Comments->heightForWidth(box.Comments->width()) < 3 * line);
  }

  void separatorsStandOut_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<QFont>("font");
    QTest::newRow("dot, design font") << '.' << DesignFont();
    QTest::newRow("dot, larger font") << '.' << FontOf("DejaVu Sans", 15);
    QTest::newRow("comma, design font") << ',' << DesignFont();
    QTest::newRow("hyphen, design font") << '-' << DesignFont();
    QTest::newRow("slash, design font") << '/' << DesignFont();
  }
  void separatorsStandOut() {
    // An empty date field: only the separators show above the blanks' line.
    QFETCH(char, separator);
    QFETCH(QFont, font);
    TMaskEdit field(QStringLiteral("!99/99/0000;1;_"), separator);
    field.setFont(TMaskEdit::CellFont(font));
    field.SetStartText("  /  /    ");
    field.resize(field.fontMetrics().horizontalAdvance(field.text()) + 20,
                 field.sizeHint().height());
    const QImage drawn = field.grab().toImage();
    const QColor ground = field.palette().color(QPalette::Base);
    const auto strong = [&](int x, int y) {
      return Contrast(QColor(drawn.pixel(x, y)), ground) >= 4.5;
    };
    const int inset = 3;  // the frame
    // The blanks' line: the highest row mostly drawn.
    int line = -1;
    for (int y = inset; y < drawn.height() - inset && line < 0; ++y) {
      int drawn_pixels = 0;
      for (int x = inset; x < drawn.width() - inset; ++x)
        drawn_pixels += strong(x, y) ? 1 : 0;
      if (drawn_pixels > drawn.width() / 3)
        line = y;
    }
    QVERIFY(line > 0);
    // Each separator: a mark of at least two solid pixels above that line,
    // apart from the other one.
    std::vector<std::pair<int, int>> marks;  // first column, solid pixels
    int last_column = -10;
    for (int x = inset; x < drawn.width() - inset; ++x) {
      int solid = 0;
      for (int y = inset; y < line; ++y)
        solid += strong(x, y) ? 1 : 0;
      if (solid == 0)
        continue;
      if (x - last_column > 2)
        marks.push_back({x, 0});
      marks.back().second += solid;
      last_column = x;
    }
    QCOMPARE(marks.size(), std::size_t{2});
    for (const auto& [column, solid] : marks)
      QVERIFY2(solid >= 2, qPrintable(QString::number(column)));
  }

  void separatorStrokesFollowTheText_data() {
    QTest::addColumn<QFont>("font");
    // In DejaVu Sans a digit is wider than the blank it replaces, so typed
    // digits move the separators.
    QTest::newRow("design font") << DesignFont();
    QTest::newRow("digits wider than blanks") << FontOf("DejaVu Sans", 15);
    QTest::newRow("digits wider than blanks, large") << FontOf("DejaVu Sans", 30);
  }
  void separatorStrokesFollowTheText() {
    // The field once painted empty, then filled: against a plain line edit
    // showing the same text in the same font, it differs at each separator
    // and nowhere else.
    QFETCH(QFont, font);
    TMaskEdit field(QStringLiteral("!99/99/0000;1;_"), '/');
    QLineEdit plain;
    for (QLineEdit* edit : {static_cast<QLineEdit*>(&field), &plain})
      edit->setFont(TMaskEdit::CellFont(font));
    const QSize size(field.fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 20,
                     field.sizeHint().height());
    field.resize(size);
    plain.resize(size);
    static_cast<void>(field.grab());  // painted with the blanks
    field.SetStartText("12/31/1999");
    plain.setText(field.text());
    if (field.hasSelectedText())
      plain.setSelection(field.selectionStart(), field.selectionLength());
    else
      plain.setCursorPosition(field.cursorPosition());
    const QImage drawn = field.grab().toImage();
    const QImage floor = plain.grab().toImage();
    QCOMPARE(drawn.size(), floor.size());
    std::vector<bool> heavier(2, false);
    for (int x = 0; x < drawn.width(); ++x) {
      bool differs = false;
      for (int y = 0; y < drawn.height() && !differs; ++y)
        differs = drawn.pixel(x, y) != floor.pixel(x, y);
      if (!differs)
        continue;
      // The cursor position nearest the column: either edge of the cell.
      const int at = plain.cursorPositionAt(QPoint(x, size.height() / 2));
      QVERIFY2(at == 2 || at == 3 || at == 5 || at == 6, qPrintable(QString::number(x)));
      heavier[at < 4 ? 0 : 1] = true;
    }
    QVERIFY(heavier[0]);
    QVERIFY(heavier[1]);
  }

  void coloursFromThePalette_data() {
    QTest::addColumn<bool>("dark_before");  // the palette is dark when the windows are made
    QTest::newRow("dark from the start") << true;
    QTest::newRow("turned dark later") << false;
  }
  void coloursFromThePalette() {
    QFETCH(bool, dark_before);
    const QPalette light = QApplication::palette();
    QPalette dark;
    for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(0x35, 0x35, 0x35)},
                                       {QPalette::WindowText, Qt::white},
                                       {QPalette::Base, QColor(0x2a, 0x2a, 0x2a)},
                                       {QPalette::Text, QColor(0xee, 0xee, 0xee)},
                                       {QPalette::Button, QColor(0x40, 0x40, 0x40)},
                                       {QPalette::ButtonText, Qt::white}}) {
      dark.setColor(role, colour);
    }
    if (dark_before)
      QApplication::setPalette(dark);
    TAboutBox box;
    TOrvaneFm fm(TFormatSettings{}, kToday);
    if (!dark_before)
      QApplication::setPalette(dark);
    box.show();
    fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // The panel in the base colour, its labels in the text colour.
    const QImage panel = box.Panel1->grab().toImage();
    QCOMPARE(QColor(panel.pixel(panel.width() - 4, panel.height() - 4)),
             dark.color(QPalette::Base));
    for (QLabel* label : {box.ProductName, box.Version, box.Copyright, box.Comments, box.Label1}) {
      const QPalette& p = label->palette();
      QVERIFY2(Contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)) >= 7,
               qPrintable(label->objectName()));
      // What is drawn: the panel's colour behind, some light text on it.
      const QImage drawn = label->grab().toImage();
      QCOMPARE(QColor(drawn.pixel(0, 0)), dark.color(QPalette::Base));
      double best = 1;
      for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
          best = std::max(best, Contrast(QColor(drawn.pixel(x, y)), dark.color(QPalette::Base)));
      }
      QVERIFY2(best >= 7, qPrintable(label->objectName()));
    }
    // The main window's labels on its face colour.
    for (QLabel* label : {fm.Label1, fm.Label2, fm.Label3, fm.Label5, fm.Label6, fm.Label7}) {
      const QPalette& p = label->palette();
      QVERIFY(Contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)) >= 7);
    }
    QApplication::setPalette(light);
  }
};

QTEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"

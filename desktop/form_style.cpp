// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/form_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>
#include <QtMath>

#include <cmath>

namespace orvane::win {

QFont DesignFont() {
  // Asked once: the font database looks a name up through the whole of the
  // platform's font substitutions each time, and every window asks for the
  // font as it is made.
  static const bool has_design_family = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"));
  QFont font(has_design_family ? QStringLiteral("MS Sans Serif")
                               : QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QFont FormFont() {
  // Qt's own fallback, when no platform theme names a font, is "Sans Serif"
  // at 9 points: then the design's font. Any other general font is the
  // desktop's choice.
  const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (general.family() == QLatin1String("Sans Serif") && general.pointSize() == 9)
    return DesignFont();
  QFont font = general;
  font.setStyleHint(QFont::SansSerif);
  return font;
}

int FormTextHeight(const QFont& font) {
  // The character cell: ascent and descent each rounded up to whole pixels,
  // as the windows' design measured it (Liberation Sans at 11 pixels: 13).
  const QFontMetricsF fm(font);
  return static_cast<int>(std::ceil(fm.ascent()) + std::ceil(fm.descent()));
}

void ApplyFont(QWidget* w, const QFont& font) {
  // A font set on a widget itself wins over the fonts a theme sets per class.
  w->setFont(font);
  for (QWidget* child : w->findChildren<QWidget*>())
    child->setFont(font);
}

Qt::KeyboardModifiers Modifiers(const QKeyEvent& key) {
  return key.modifiers() & ~Qt::KeypadModifier;
}

QBrush MarkedRowBrush() {
  const QPalette palette = QGuiApplication::palette();
  const QColor base = palette.color(QPalette::Base);
  const QColor mark = palette.color(QPalette::Highlight);
  return QBrush(QColor::fromRgbF(base.redF() * 0.6f + mark.redF() * 0.4f,
                                 base.greenF() * 0.6f + mark.greenF() * 0.4f,
                                 base.blueF() * 0.6f + mark.blueF() * 0.4f));
}

namespace {

// The size of a check or radio mark and its gap to the text: the designed
// 13 and 4 pixels, scaled with the text of the control.
int MarkScaled(int designed, const QWidget* widget) {
  const QFont font = widget ? widget->font() : QApplication::font();
  return qRound(designed * FormTextHeight(font) / double(kDesignedTextHeight));
}

// The style of the two windows: the platform's, with check marks and radio
// marks of the designed size beside their text, and push buttons as wide as
// their text needs rather than a minimum width of the style's own.
class FormStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return MarkScaled(13, widget);
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return MarkScaled(4, widget);
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override {
    if (type == CT_PushButton) {
      const int margin = proxy()->pixelMetric(PM_ButtonMargin, option, widget);
      const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
      return QSize(contents.width() + 2 * (margin + frame), contents.height() + 2 * (frame + 2));
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
  }
};

}  // namespace

void InstallFormStyle() {
  if (dynamic_cast<FormStyle*>(QApplication::style()))
    return;
  // The application takes ownership of the style.
  QApplication::setStyle(new FormStyle(QStyleFactory::create(QApplication::style()->name())));
}

int Scaled(int designed, double scale) {
  return qRound(designed * scale);
}

QRect ScaledRect(const QRect& designed, double scale) {
  const int l = Scaled(designed.left(), scale);
  const int t = Scaled(designed.top(), scale);
  return QRect(l, t, Scaled(designed.left() + designed.width(), scale) - l,
               Scaled(designed.top() + designed.height(), scale) - t);
}

}  // namespace orvane::win

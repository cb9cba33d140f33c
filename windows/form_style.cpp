#include "windows/form_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QtMath>

#include <cmath>

namespace orvane::win {
namespace {

constexpr int kDesignedTextHeight = 13;

}  // namespace

QFont FormFont() {
  const QString family = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                             ? QStringLiteral("MS Sans Serif")
                             : QStringLiteral("Liberation Sans");
  QFont font(family);
  font.setPixelSize(11);
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

int FormTextHeight(const QFont& font) {
  // The character cell: ascent and descent each rounded up to whole pixels,
  // as the windows' design measured it (Liberation Sans at 11 pixels: 13).
  const QFontMetricsF fm(font);
  return static_cast<int>(std::ceil(fm.ascent()) + std::ceil(fm.descent()));
}

double FormScale() {
  static const double scale = FormTextHeight(FormFont()) / double(kDesignedTextHeight);
  return scale;
}

namespace {

// The style of the two windows: the platform's, with check marks and radio
// marks of the designed 13 pixels beside their text, and push buttons as
// wide as their text needs rather than a minimum width of the style's own.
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
        return Scaled(13);
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return Scaled(4);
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

int Scaled(int designed) {
  return qRound(designed * FormScale());
}

QRect ScaledRect(int left, int top, int width, int height) {
  const int l = Scaled(left);
  const int t = Scaled(top);
  return QRect(l, t, Scaled(left + width) - l, Scaled(top + height) - t);
}

}  // namespace orvane::win

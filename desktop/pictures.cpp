// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/pictures.h"

#include <QImage>
#include <QString>

// The XPM pictures are C source: compiled in, they are read without the
// image-format plugins that reading a file would first look for.
#include "desktop/pictures/mainicon.xpm"
#include "desktop/pictures/mainicon16.xpm"
#include "desktop/pictures/update_tick.xpm"

// Q_INIT_RESOURCE must stand outside any namespace. The pictures live in a
// static library, whose resource initialiser the linker would drop unless
// something refers to it.
static void InitPictureResources() {
  Q_INIT_RESOURCE(pictures);
}

namespace orvane::win {
namespace {

QString Resource(const char* name) {
  static const bool initialised = (InitPictureResources(), true);
  static_cast<void>(initialised);
  return QStringLiteral(":/orvane/") + QLatin1String(name);
}

constexpr int kGlyphSize = 16;

}  // namespace

QIcon MainIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap(mainicon));
  icon.addPixmap(QPixmap(mainicon16));
  return icon;
}

QPixmap UpdateGlyph(bool enabled) {
  // The sheet holds the two images side by side: enabled, then disabled.
  const QImage sheet(update_tick);
  QImage image = sheet.copy(enabled ? 0 : kGlyphSize, 0, kGlyphSize, kGlyphSize)
                     .convertToFormat(QImage::Format_ARGB32);
  const QRgb transparent = image.pixel(0, kGlyphSize - 1);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == transparent)
        image.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
  }
  return QPixmap::fromImage(image);
}

QPixmap AcornPicture() {
  return QPixmap(Resource("acorn.bmp"));
}

}  // namespace orvane::win

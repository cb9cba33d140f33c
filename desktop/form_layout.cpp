// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/form_layout.h"

#include <algorithm>

#include "desktop/form_style.h"

namespace orvane::win {
namespace {

// The designed width of a frame around the controls that a control contains.
constexpr int kFrameInset = 1;

bool Contains(const QRect& outer, const QRect& inner) {
  return outer != inner && outer.contains(inner);
}

// Whether the controls placed at `scale` keep the design's relations.
bool KeepsTheDesign(const std::vector<DesignedControl>& controls, const QRect& area, double scale) {
  const std::vector<QRect> placed = PlaceControls(controls, scale);
  const QRect bound = ScaledRect(area, scale);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (!bound.contains(placed[i]))
      return false;
    for (std::size_t j = 0; j < controls.size(); ++j) {
      if (i == j)
        continue;
      const QRect& a = controls[i].designed;
      const QRect& b = controls[j].designed;
      if (Contains(b, a)) {
        // Inside the frame where the design keeps it inside; a control that
        // touches an edge as designed may touch it placed.
        const int inset = Scaled(kFrameInset, scale);
        const auto side = [inset](int designed_gap) {
          return designed_gap >= kFrameInset ? inset : 0;
        };
        const QRect inside = placed[j].adjusted(side(a.left() - b.left()), side(a.top() - b.top()),
                                                -side(b.left() + b.width() - a.left() - a.width()),
                                                -side(b.top() + b.height() - a.top() - a.height()));
        if (!inside.contains(placed[i]))
          return false;
      } else if (!a.intersects(b)) {
        const int clear = Scaled(controls[i].keep_clear, scale);
        if (placed[i].adjusted(0, 0, clear, clear).intersects(placed[j]))
          return false;
      }
    }
  }
  return true;
}

// A first guess: how far each control's text needs its room, to the next
// control to its right and below it, widened.
double Estimate(const std::vector<DesignedControl>& controls, const QRect& area,
                double text_scale) {
  double scale = text_scale;
  for (const DesignedControl& c : controls) {
    const QRect& a = c.designed;
    int right = area.left() + area.width();
    int bottom = area.top() + area.height();
    for (const DesignedControl& other : controls) {
      const QRect& b = other.designed;
      if (Contains(b, a)) {
        right = std::min(right, std::max(b.left() + b.width() - kFrameInset, a.left() + a.width()));
        bottom =
            std::min(bottom, std::max(b.top() + b.height() - kFrameInset, a.top() + a.height()));
      } else if (!a.intersects(b)) {
        const bool beside = a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
        const bool above = a.left() < b.left() + b.width() && b.left() < a.left() + a.width();
        if (beside && b.left() >= a.left() + a.width())
          right = std::min(right, b.left() - c.keep_clear);
        if (above && b.top() >= a.top() + a.height())
          bottom = std::min(bottom, b.top() - c.keep_clear);
      }
    }
    if (right > a.left())
      scale = std::max(scale, c.needed.width() / double(right - a.left()));
    if (bottom > a.top())
      scale = std::max(scale, c.needed.height() / double(bottom - a.top()));
  }
  return scale;
}

}  // namespace

std::vector<QRect> PlaceControls(const std::vector<DesignedControl>& controls, double scale) {
  std::vector<QRect> placed;
  placed.reserve(controls.size());
  for (const DesignedControl& c : controls) {
    QRect r = ScaledRect(c.designed, scale);
    r.setWidth(std::max(r.width(), c.needed.width()));
    r.setHeight(std::max(r.height(), c.needed.height()));
    placed.push_back(r);
  }
  return placed;
}

QRect OpeningGeometry(const QRect& stored, const QSize& frame, const QSize& needed_client,
                      const QRect& available) {
  QSize size = stored.size().expandedTo(needed_client + frame);
  QPoint at = stored.topLeft();
  if (available.isValid()) {
    size = size.boundedTo(available.size());
    at.setX(
        std::clamp(at.x(), available.left(), available.left() + available.width() - size.width()));
    at.setY(
        std::clamp(at.y(), available.top(), available.top() + available.height() - size.height()));
  }
  return {at, size};
}

double FitScale(const std::vector<DesignedControl>& controls, const QRect& area,
                double text_scale) {
  if (KeepsTheDesign(controls, area, text_scale))
    return text_scale;  // the design font: the designed coordinates exactly
  // Whole pixels round the edges: from the guess, on in small steps. A
  // text can always be fitted, since a larger scale leaves ever more room
  // while the texts keep their size; the bound only guards against a need
  // that no room can hold (an empty designed rectangle).
  double scale = Estimate(controls, area, text_scale);
  for (int step = 0; step < 4096 && !KeepsTheDesign(controls, area, scale); ++step)
    scale += 1.0 / 256;
  return scale;
}

}  // namespace orvane::win

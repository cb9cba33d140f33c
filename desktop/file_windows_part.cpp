// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The entry of the part orvane-files: its table of window makers.
#include <QtGlobal>

#include "desktop/batch_window.h"
#include "desktop/file_windows.h"
#include "desktop/tree_window.h"

namespace {

QWidget* OpenTree(const QString& path) {
  return new orvane::win::TreeWindow(path);
}

QWidget* OpenTranscription(const QString& path, const orvane::TFormatSettings& settings) {
  return new orvane::win::BatchWindow(path, settings);
}

}  // namespace

extern "C" Q_DECL_EXPORT const orvane::win::FileWindows* orvane_file_windows() {
  static const orvane::win::FileWindows table{orvane::win::kFileWindowsInterface, &OpenTree,
                                              &OpenTranscription};
  return &table;
}

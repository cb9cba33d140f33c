// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The windows of opened files, a family tree's (desktop/tree_window.h) and a
// transcription's (desktop/batch_window.h), live in a part of the program of
// their own, orvane-files, with the tree and batch engines they use. The
// program loads it when it first opens a file, so that a start that shows
// only the form maps none of that code.
//
// The part is looked for beside the program (a build folder, the Windows
// folder) and then in the program's private library folder of an
// installation (lib/.../orvane). It exports one C function, named by
// kFileWindowsEntry, that returns its table of window makers; the table's
// interface number must be this header's.
#pragma once

#include <QString>

#include "reckoning/conversions.h"

class QWidget;

namespace orvane::win {

// Raised when the table changes in a way an older part cannot serve.
inline constexpr int kFileWindowsInterface = 1;

struct FileWindows {
  int interface_version;  // the part's kFileWindowsInterface
  // A new window on the tree at `path`, reading it already; not shown.
  QWidget* (*open_tree)(const QString& path);
  // A new window on the transcription at `path`, whose dates are read with
  // `settings`; not shown.
  QWidget* (*open_transcription)(const QString& path, const TFormatSettings& settings);
};

// The part's entry: extern "C" const FileWindows* orvane_file_windows().
inline constexpr const char* kFileWindowsEntry = "orvane_file_windows";
using FileWindowsEntry = const FileWindows* (*)();

// The part's table, the part loaded at the first call. Throws EFileError
// (kCannotOpenPart, for the file `opening`) when the part is missing, cannot
// be loaded or is of another interface; a later call tries again.
const FileWindows& LoadFileWindows(const QString& opening);

// Makes LoadFileWindows look for the part at `path` alone (empty: where the
// program looks); returns the path in force before. Tests point it at their
// build's part, or at none.
QString SetFileWindowsPart(QString path);

}  // namespace orvane::win

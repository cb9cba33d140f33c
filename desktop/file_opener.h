// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Opening the files the program is given: on its command line, from the file
// manager through the desktop entry, or dropped on one of its windows. A
// family tree gets a tree window (desktop/tree_window.h) and a transcription
// a batch window (desktop/batch_window.h), both made by the part loaded at
// the first file (desktop/file_windows.h); each file its own window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "reckoning/conversions.h"

namespace orvane::win {

enum class FileKind { kTree, kTranscription };

// What a file is taken for, by its name: ".csv", ".tsv" and ".txt" (in any
// case) are transcriptions; every other file is read as a family tree,
// whose reader says plainly when it is none.
FileKind KindOfFile(const QString& path);

class FileOpener final : public QObject {
  Q_OBJECT
 public:
  // Transcriptions are read with the dates' settings `settings`.
  explicit FileOpener(TFormatSettings settings = {}, QObject* parent = nullptr)
      : QObject(parent), settings_(std::move(settings)) {}
  // Closes the windows still open.
  ~FileOpener() override;

  // Opens `path` in a new window and shows it. Throws EFileError when the
  // part that makes the windows cannot be loaded.
  QWidget* Open(const QString& path);
  // Lets files be dropped on `window` and on any control in it, each opened
  // as by Open; a drag of anything else goes on as before.
  void WatchDrops(QWidget* window);

  // The windows opened and still open, in the order opened.
  std::vector<QWidget*> Windows() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TFormatSettings settings_;
  std::vector<QPointer<QWidget>> windows_;
};

}  // namespace orvane::win

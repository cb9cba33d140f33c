// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/file_opener.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "desktop/error_box.h"
#include "desktop/file_windows.h"

namespace orvane::win {
namespace {

// The local files a drag carries; empty when it carries anything else.
QStringList DraggedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls())
    return files;
  for (const QUrl& url : data->urls()) {
    // One address that is not a local file rejects the whole drag: two files and a web link give
    // an empty list, and the event filter then leaves the drag to the widget.
    if (!url.isLocalFile())
      return {};
    files << url.toLocalFile();
  }
  return files;
}

}  // namespace

FileKind KindOfFile(const QString& path) {
  // Only what follows the last dot counts: "LIST.CSV" is a transcription, "list.csv.ged" a tree,
  // and so is a name without a dot.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv") ||
      suffix == QLatin1String("txt"))
    return FileKind::kTranscription;
  return FileKind::kTree;
}

FileOpener::~FileOpener() {
  // A window destroyed earlier has left a null pointer here, which delete ignores.
  for (const QPointer<QWidget>& window : windows_)
    delete window.data();
}

QWidget* FileOpener::Open(const QString& path) {
  // Comes first because it may throw: no window has been made and the list is unchanged then.
  const FileWindows& windows = LoadFileWindows(path);
  QWidget* window = nullptr;
  switch (KindOfFile(path)) {
    case FileKind::kTree:
      window = windows.open_tree(path);
      break;
    case FileKind::kTranscription:
      window = windows.open_transcription(path, settings_);
      break;
  }
  // Entries of windows destroyed since the last call go, so the list does not grow with every file
  // opened.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [](const QPointer<QWidget>& w) { return w.isNull(); }),
                 windows_.end());
  windows_.emplace_back(window);
  WatchDrops(window);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void FileOpener::WatchDrops(QWidget* window) {
  window->setAcceptDrops(true);
  // Reaches only the controls that exist now, at any depth, so the window must be fully built
  // before this call.
  window->installEventFilter(this);
  // Controls that take drops of their own (a line edit takes text) see a
  // drag of files first: it is the window's, and any other drag theirs.
  for (QWidget* control : window->findChildren<QWidget*>())
    if (control->acceptDrops())
      control->installEventFilter(this);
}

std::vector<QWidget*> FileOpener::Windows() const {
  std::vector<QWidget*> open;
  for (const QPointer<QWidget>& window : windows_)
    if (window)
      open.push_back(window.data());
  return open;
}

bool FileOpener::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DraggedFiles(drag->mimeData()).isEmpty())
        return QObject::eventFilter(watched, event);
      drag->acceptProposedAction();
      // True keeps the event from the control itself, which would otherwise answer the drag its
      // own way.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList files = DraggedFiles(drop->mimeData());
      if (files.isEmpty())
        return QObject::eventFilter(watched, event);
      drop->acceptProposedAction();
      // An exception from Open must not reach Qt. It also ends the loop: if the second of three
      // files throws, the first stays open and the third is not tried.
      Guarded([&] {
        for (const QString& file : files)
          Open(file);
      });
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace orvane::win

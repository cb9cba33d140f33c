// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Loading the part of the file windows: the one place that knows how a part
// of the program is found and opened (QLibrary: dlopen, LoadLibrary).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include "desktop/file_windows.h"
#include "desktop/tree_files.h"

namespace orvane::win {
namespace {

QString& ForcedPart() {
  static QString path;
  return path;
}

// The table of the part loaded, for the rest of the run; the library stays
// loaded to the end, as the windows it made may outlive any owner here.
const FileWindows*& Loaded() {
  static const FileWindows* table = nullptr;
  return table;
}

// Where the part may be, in the order tried.
QStringList PartCandidates() {
  if (!ForcedPart().isEmpty())
    return {ForcedPart()};
  const QString name = QStringLiteral(ORVANE_FILES_PART_NAME);
  const QDir program(QCoreApplication::applicationDirPath());
  return {program.filePath(name),
          QDir::cleanPath(program.filePath(QStringLiteral(ORVANE_FILES_PART_DIR) + u'/' + name))};
}

}  // namespace

QString SetFileWindowsPart(QString path) {
  QString previous = std::move(ForcedPart());
  ForcedPart() = std::move(path);
  Loaded() = nullptr;  // looked for again at the next file
  return previous;
}

const FileWindows& LoadFileWindows(const QString& opening) {
  if (const FileWindows* loaded = Loaded())
    return *loaded;
  QString reason;
  const QStringList candidates = PartCandidates();
  for (const QString& candidate : candidates) {
    if (!QFileInfo::exists(candidate))
      continue;
    QLibrary part(candidate);
    if (!part.load()) {
      reason = part.errorString();
      break;
    }
    const auto entry = reinterpret_cast<FileWindowsEntry>(part.resolve(kFileWindowsEntry));
    if (!entry) {
      reason = QStringLiteral("%1 is no part of the program").arg(candidate);
      part.unload();
      break;
    }
    const FileWindows* table = entry();
    if (!table || table->interface_version != kFileWindowsInterface) {
      reason = QStringLiteral("%1 is of another version of the program").arg(candidate);
      part.unload();
      break;
    }
    Loaded() = table;
    return *table;
  }
  if (reason.isEmpty())
    reason = QStringLiteral("%1 is missing").arg(candidates.join(QStringLiteral(" and ")));
  throw EFileError(
      QString::fromUtf8(kCannotOpenPart).arg(QFileInfo(opening).fileName(), reason).toStdString());
}

}  // namespace orvane::win

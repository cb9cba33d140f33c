// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/tree_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <new>
#include <system_error>

namespace orvane::win {
namespace {

// Names the file without its folder. An empty reason is for texts that have only "%1", such as
// kSaveOverInput.
[[noreturn]] void Fail(const char* text, const QString& path, const QString& reason = {}) {
  // One pass over the text: a "%2" in the file's name stays as it is.
  const QString name = QFileInfo(path).fileName();
  const QString form = QString::fromUtf8(text);
  throw EFileError((reason.isEmpty() ? form.arg(name) : form.arg(name, reason)).toStdString());
}

}  // namespace

std::string ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    Fail(kCannotRead, path, file.errorString());
  std::string bytes;
  try {
    // A pipe or a device has no size: read it in blocks.
    if (file.isSequential() || file.size() == 0) {
      char block[65536];
      for (;;) {
        // A block may come back partly filled, so only the bytes received are appended; zero means
        // the end, and an empty file gives an empty string.
        const qint64 got = file.read(block, sizeof block);
        if (got < 0)
          Fail(kCannotRead, path, file.errorString());
        if (got == 0)
          break;
        bytes.append(block, static_cast<std::size_t>(got));
      }
    } else {
      bytes.resize(static_cast<std::size_t>(file.size()));
      qint64 done = 0;
      // One read may return less than was asked for, so reading goes on from where the last one
      // stopped.
      while (done < file.size()) {
        const qint64 got = file.read(bytes.data() + done, file.size() - done);
        if (got < 0)
          Fail(kCannotRead, path, file.errorString());
        if (got == 0)
          break;
        done += got;
      }
      // If the file ended early, the tail never read is cut off: 600 bytes read out of an expected
      // 1,000 leave a string of 600.
      bytes.resize(static_cast<std::size_t>(done));
    }
  } catch (const std::bad_alloc&) {
    Fail(kCannotRead, path, QStringLiteral("not enough memory"));
  } catch (const std::length_error&) {
    Fail(kCannotRead, path, QStringLiteral("not enough memory"));
  }
  return bytes;
}

bool SameFile(const QString& a, const QString& b) {
  // With an error code, a missing file gives false here instead of an exception.
  std::error_code error;
  const bool same = std::filesystem::equivalent(QFileInfo(a).filesystemFilePath(),
                                                QFileInfo(b).filesystemFilePath(), error);
  return !error && same;
}

void SaveAllOrNothing(const QString& target, const QString& input,
                      const std::function<void(const ByteWriter&)>& produce) {
  // Must come before the save file is opened, so that a refusal writes nothing.
  if (SameFile(target, input))
    Fail(kSaveOverInput, target);
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly))
    Fail(kCannotSave, target, file.errorString());
  // May be called many times; the pieces follow one another. A short write throws out through
  // `produce`, and the save file is then destroyed without a commit, which drops the temporary
  // file.
  produce([&](std::string_view bytes) {
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
      Fail(kCannotSave, target, file.errorString());
  });
  // Only this step replaces the target, and it can still fail after every write has succeeded.
  if (!file.commit())
    Fail(kCannotSave, target, file.errorString());
}

}  // namespace orvane::win

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Reading a whole file the window was asked to open, and saving what it
// offers (a report, an annotated tree, a batch's result) all or nothing.
//
// A save writes into a temporary file beside the target (Qt's QSaveFile)
// and puts it in the target's place only once every byte is written: a
// failure at any point leaves the target as it was, or absent. The file
// that was opened is never a target: naming it, or a link to it, is refused
// before anything is written.
//
// Every failure throws EFileError with a message that names the file.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

#include "reckoning/exceptions.h"

namespace orvane::win {

class EFileError : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EFileError"; }
};

// The texts of the failures, "%1" the file's name and "%2" the system's reason.
inline constexpr const char* kCannotRead = "Cannot read %1: %2";
inline constexpr const char* kCannotSave = "Cannot save %1: %2";
inline constexpr const char* kCannotReckon = "Cannot reckon %1: %2";
inline constexpr const char* kSaveOverInput = "Cannot save %1: it is the file that was opened";
// "%2" here says which part of the program could not be loaded, and why.
inline constexpr const char* kCannotOpenPart =
    "Cannot open %1: the part of Orvane that shows files could not be loaded (%2)";

// The bytes of the file at `path`. Throws EFileError, also when the bytes
// do not fit in memory.
std::string ReadWholeFile(const QString& path);

// True when `a` and `b` name one file (also through links); false when
// either does not exist.
bool SameFile(const QString& a, const QString& b);

// Hands a writer to `produce`, which writes the whole content through it,
// and puts the content at `target`. Throws EFileError when `target` is the
// file `input` or cannot be written; what `produce` throws goes on to the
// caller, the target left as it was.
using ByteWriter = std::function<void(std::string_view)>;
void SaveAllOrNothing(const QString& target, const QString& input,
                      const std::function<void(const ByteWriter&)>& produce);

}  // namespace orvane::win

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The program's own command-line options, --help and --version, answered
// on standard output before anything needs a display.
#pragma once

#include <QStringList>

#include <optional>

namespace orvane::win {

// The exit status when the arguments ask for help or the version (0, or 2
// when standard output cannot be written), after answering, or hold an
// option that is neither the program's nor one of Qt's application object
// (2, with a message on standard error); nothing when the program is to
// start. Qt's options (-platform, -style and the like) are left to Qt.
std::optional<int> AnswerInformationOptions(int argc, char** argv);

// The files to open, from the arguments that the application object has
// left (Qt's own options taken out), program name first; "--" ends the
// options.
QStringList FileOperands(const QStringList& arguments);

}  // namespace orvane::win

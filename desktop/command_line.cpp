// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/command_line.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orvane_version.h"

namespace orvane::win {
namespace {

// Reads the command line in two passes around the making of Qt's application object. The first,
// AnswerInformationOptions, runs before that object exists, so it must know Qt's options from the
// tables below in order to tell them from mistyped ones; it yields an exit status, or nothing when
// start-up is to go on. The second, FileOperands, gets the arguments Qt has left and picks out the
// files. Both passes read a word after a single dash as one long option, so they split the
// arguments alike.
constexpr const char* kHelp =
    "Usage: orvane [OPTION]... [FILE]...\n"
    "Reckon in a window, as family historians do by hand, the age at an event,\n"
    "or the approximate date of a birth or of an event.\n"
    "Each FILE opens in a window of its own: a family tree (GEDCOM, .ged) with\n"
    "its report, a transcription (.csv) with its batch.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "  -v, --version  output version information and exit\n"
    "\n"
    "The options of Qt's applications, such as -platform NAME, are taken too;\n"
    "any other option is refused.\n"
    "orvane-calc gives the same answers on the command line.\n";

// Joined at compile time, so the three macros must be string literals.
constexpr const char* kVersion =
    "orvane (Orvane) " ORVANE_VERSION "\n" ORVANE_COPYRIGHT "\n" ORVANE_LICENSE_NOTICE;

// The options of Qt's application object, which it takes from the command
// line itself: those followed by a value, then those without.
constexpr const char* kQtOptionsWithValue[] = {"platform",
                                               "platformpluginpath",
                                               "platformtheme",
                                               "plugin",
                                               "qwindowgeometry",
                                               "geometry",
                                               "qwindowicon",
                                               "icon",
                                               "qwindowtitle",
                                               "title",
                                               "session",
                                               "display",
                                               "name",
                                               "style",
                                               "stylesheet",
                                               "qmljsdebugger"};
// Names stand without dashes, as the parser wants them. A flag listed among the options with a
// value would swallow the next argument: the file in "-sync tree.ged" would be lost.
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb",
                                    "dograb",  "sync",        "testability"};

// The argument as the user wrote it that names the option `name`.
QString WrittenOption(const QStringList& arguments, const QString& name) {
  // The parser reports an unknown option without its dashes; this search finds the word as typed,
  // skipping the program's name.
  for (const QString& argument : arguments.mid(1)) {
    // What follows "--" is a file, even if it begins with a dash.
    if (argument == QStringLiteral("--"))
      break;
    QString bare = argument;
    while (bare.startsWith(QLatin1Char('-')))
      bare.remove(0, 1);
    // The value is cut off, so "--colour=red" is reported as "--colour". The test for a dash
    // passes over a file that merely has the option's name.
    if (bare.section(QLatin1Char('='), 0, 0) == name && argument.startsWith(QLatin1Char('-')))
      return argument.section(QLatin1Char('='), 0, 0);
  }
  return QStringLiteral("--") + name;
}

// Returns the exit status in the form its caller returns, so a refusal is a single return
// statement.
std::optional<int> Refuse(const QString& message) {
  std::fprintf(stderr, "orvane: %s\nTry 'orvane --help' for more information.\n",
               message.toLocal8Bit().constData());
  return 2;
}

}  // namespace

std::optional<int> AnswerInformationOptions(int argc, char** argv) {
  // Taken from argv, as there is no application object yet to ask for its arguments.
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  // "-platform" is one of Qt's options, not the letters p, l, a...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(help);
  parser.addOption(version);
  // Qt's own options are left to the application object; any other option
  // is refused, as a mistyped one would otherwise open the window unnoticed.
  for (const char* name : kQtOptionsWithValue)
    parser.addOption(
        QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
  for (const char* name : kQtFlags)
    parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
  // parse() only reports failure, whereas process() would print and exit by itself; the message
  // and the status 2 are thus settled here.
  if (!parser.parse(arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      return Refuse(QStringLiteral("unrecognized option '%1'")
                        .arg(WrittenOption(arguments, unknown.first())));
    // Reached when the options are known but wrongly used, such as "-platform" at the end without
    // its value.
    return Refuse(parser.errorText());
  }

  // Help wins when both options are given.
  const char* text = parser.isSet(help) ? kHelp : parser.isSet(version) ? kVersion : nullptr;
  if (!text)
    return std::nullopt;
  // A failed write need not set errno; cleared first, it stays 0 and the message then gives no
  // reason instead of a stale one.
  errno = 0;
  // The text may sit in the buffer until the flush, so a full disk may show only there.
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    // Kept before fprintf, which may change errno.
    const int error = errno;
    std::fprintf(stderr, "orvane: cannot write the standard output%s%s\n", error ? ": " : "",
                 error ? std::strerror(error) : "");
    return 2;
  }
  return 0;
}

QStringList FileOperands(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}));
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a file to open"));
  // The result is dropped because AnswerInformationOptions has already refused bad options. For
  // "orvane -- -old.ged" the list returned is "-old.ged" alone, without the program's name.
  static_cast<void>(parser.parse(arguments));
  return parser.positionalArguments();
}

}  // namespace orvane::win

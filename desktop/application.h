// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The application object and start-up.
//
// Start-up runs in this order: the regional settings are read once; the
// application object is made (title, icon); the main window is created first
// and so becomes the main window; the about box is created hidden and handed
// to the main window, which shows it; the main window is shown and the event
// loop runs until it closes. The program then exits with code 0. Files named
// on the command line open in windows of their own (desktop/file_opener.h)
// in place of the main window, and files dropped on the main window open so
// too. An error that escapes start-up
// is shown in an "Application Error" box and ends the program with code 1.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "reckoning/clock.h"
#include "reckoning/conversions.h"

class QApplication;

namespace orvane::win {

class TOrvaneFm;
class TAboutBox;
class FileOpener;

// The application title from the executable's path: its file name without
// the directory, cut at the first period, every character after the first in
// lower case.
// Example:
//   ApplicationTitle("/usr/bin/orvane")      // "orvane"
//   ApplicationTitle("C:\\TOOLS\\ORVANE.EXE")  // "Orvane"
std::string ApplicationTitle(std::string_view executable_path);

// The text of the box of an error that escaped start-up.
std::string StartupErrorText(const std::exception& error, std::string_view module);

// The application object: owns the format settings and both windows.
class TApplication {
 public:
  // How the windows are made; tests replace them to make start-up fail.
  struct Factories {
    std::function<std::unique_ptr<TOrvaneFm>(const TFormatSettings&, const Clock&)> main_window;
    std::function<std::unique_ptr<TAboutBox>()> about_box;
  };
  static Factories DefaultFactories();

  TApplication(QApplication& qt, TFormatSettings settings,
               Factories factories = DefaultFactories());
  ~TApplication();

  // Creates the windows (start-up steps 2 and 3); throws what creation throws.
  void CreateWindows();
  // Shows the main window and runs the event loop until it closes; with
  // `files`, opens each in a window of its own instead, and runs until the
  // last window closes.
  int Run(const QStringList& files = {});

  const TFormatSettings& Settings() const { return settings_; }

 private:
  QApplication& qt_;
  TFormatSettings settings_;
  SystemClock clock_;
  Factories factories_;
  std::unique_ptr<TOrvaneFm> main_window_;
  std::unique_ptr<TAboutBox> about_box_;
  std::unique_ptr<FileOpener> opener_;  // the windows of opened files
};

// The whole program: start-up, the event loop, and the end.
int RunOrvane(int argc, char** argv);

}  // namespace orvane::win

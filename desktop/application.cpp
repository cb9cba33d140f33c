// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/application.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "desktop/about_box.h"
#include "desktop/command_line.h"
#include "desktop/display_check.h"
#include "desktop/file_opener.h"
#include "desktop/form_style.h"
#include "desktop/main_window.h"
#include "desktop/pictures.h"
#include "reckoning/exceptions.h"
#include "reckoning/regional_settings.h"

namespace orvane::win {

namespace {

constexpr char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

const char* ClassNameOf(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e))
    return own->ClassName();
  return "std::exception";
}

// Qt ends the process on a fatal message, as when the platform cannot be
// initialised; tell the user plainly and exit with 1 instead of aborting.
void FatalToExit(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const QByteArray text = message.toLocal8Bit();
  std::fprintf(stderr, "%s\n", text.constData());
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "orvane: cannot start: %s\n", text.constData());
    std::fflush(stderr);
    std::_Exit(1);
  }
}

}  // namespace

std::string ApplicationTitle(std::string_view executable_path) {
  const std::size_t slash = executable_path.find_last_of("/\\");
  std::string_view name =
      slash == std::string_view::npos ? executable_path : executable_path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i)
    title[i] = Lower(title[i]);
  return title;
}

std::string StartupErrorText(const std::exception& error, std::string_view module) {
  return std::string("Exception ") + ClassNameOf(error) + " in module " + std::string(module) +
         ".\n" + ShownMessage(error);
}

TApplication::Factories TApplication::DefaultFactories() {
  return Factories{
      [](const TFormatSettings& settings, const Clock& clock) {
        return std::make_unique<TOrvaneFm>(settings, clock);
      },
      [] { return std::make_unique<TAboutBox>(); },
  };
}

TApplication::TApplication(QApplication& qt, TFormatSettings settings, Factories factories)
    : qt_(qt), settings_(std::move(settings)), factories_(std::move(factories)) {}

TApplication::~TApplication() {
  opener_.reset();
  // The windows go before the application object, the about box first.
  about_box_.reset();
  main_window_.reset();
}

void TApplication::CreateWindows() {
  // A window that fails half-built is released by its owner before the error
  // is passed on.
  main_window_ = factories_.main_window(settings_, clock_);
  // The title names the program in the task list and under its icon.
  main_window_->setWindowIconText(QApplication::applicationName());
  about_box_ = factories_.about_box();
  main_window_->SetAboutBox(about_box_.get());
  opener_ = std::make_unique<FileOpener>(settings_);
  opener_->WatchDrops(main_window_.get());
}

int TApplication::Run(const QStringList& files) {
  QObject::connect(main_window_.get(), &TOrvaneFm::Closed, &qt_, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  if (files.isEmpty()) {
    main_window_->show();
    main_window_->raise();
    main_window_->activateWindow();
  } else {
    for (const QString& file : files)
      opener_->Open(file);
  }
  qt_.exec();
  main_window_->hide();
  if (about_box_)
    about_box_->hide();
  return 0;
}

int RunOrvane(int argc, char** argv) {
  if (const std::optional<int> answered = AnswerInformationOptions(argc, argv))
    return *answered;
  // Start-up step 1: the run-time services, the regional settings (read once,
  // before any window), and the application object.
  const TFormatSettings settings = SettingsFromKeys(ReadSystemRegionalKeys());
  const std::string title = ApplicationTitle(argc > 0 ? argv[0] : "orvane");

  std::string no_display;
  if (!DisplayAvailable(no_display)) {
    std::fprintf(stderr, "%s: cannot start: %s\n", title.c_str(), no_display.c_str());
    return 1;
  }
  qInstallMessageHandler(FatalToExit);
  QApplication qt(argc, argv);
  qInstallMessageHandler(nullptr);
  QApplication::setApplicationName(QString::fromStdString(title));
  // Matches the windows to the desktop entry (the Wayland app id, and the
  // window class named in the entry's StartupWMClass).
  QGuiApplication::setDesktopFileName(QStringLiteral("org.orvane.Orvane"));
  QApplication::setWindowIcon(MainIcon());
  QApplication::setFont(FormFont());
  InstallFormStyle();

  try {
    TApplication app(qt, settings);
    app.CreateWindows();
    return app.Run(FileOperands(QApplication::arguments()));
  } catch (const std::exception& e) {
    const std::string text = StartupErrorText(e, title);
    std::fprintf(stderr, "%s\n", text.c_str());
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                    QString::fromStdString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);  // blanks of a quoted text shown as they are
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return 1;
  }
}

}  // namespace orvane::win

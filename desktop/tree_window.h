// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The window of one family tree: opened on a GEDCOM file, it reads and
// reckons the tree off the user-interface thread (a progress bar shows how
// far it has gone), then shows the report's summary in words, the rows in a
// table that sorts and filters, the reader's warnings with their lines, the
// time line of the person on the selected row, and two buttons that save the
// report as CSV and the annotated copy of the tree.
//
// The title is the file's name and the program's, "family.ged – Orvane".
// A file that cannot be read, or is no GEDCOM tree, is said in the error
// box, and the window closes.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "gedcom/report.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;
class QTimer;

namespace orvane::win {

class ReportModel;
class TimeLine;

// What a reckoned tree leaves: the file's bytes (for the annotated copy)
// and the report made from them, or why there is none.
struct TreeOutcome {
  std::shared_ptr<const std::string> bytes;
  std::shared_ptr<const gedcom::Report> report;
  std::string error;  // the message for the error box
};

// Reads and reckons the tree at `path` on the calling thread; `progress`
// gets people reckoned of all people. Never throws: every failure, running
// out of memory too, is the outcome's error.
TreeOutcome ReckonTreeFile(const QString& path,
                           const std::function<void(std::size_t, std::size_t)>& progress);

// The file dialog of a save: the path chosen, empty when cancelled. Tests
// put in one that answers without a dialog.
using SavePathAsker = std::function<QString(QWidget* parent, const QString& caption,
                                            const QString& proposed, const QString& filter)>;
SavePathAsker SetSavePathAsker(SavePathAsker asker);
QString AskSavePath(QWidget* parent, const QString& caption, const QString& proposed,
                    const QString& filter);

class TreeWindow final : public QWidget {
  Q_OBJECT
 public:
  // Starts reading the tree at `path` at once.
  explicit TreeWindow(const QString& path, QWidget* parent = nullptr);
  // Waits for a reckoning still running.
  ~TreeWindow() override;

  const QString& Path() const { return path_; }
  // Empty until the tree is reckoned.
  ReportModel* Model() const { return model_; }

  // Writes the report (CSV) or the annotated copy to `target`, all or
  // nothing; throws EFileError.
  void SaveReportTo(const QString& target) const;
  void SaveAnnotatedTo(const QString& target) const;

  // The names the save dialogs propose: "family-report.csv" and
  // "family-annotated.ged" beside the tree.
  QString ProposedReportPath() const;
  QString ProposedAnnotatedPath() const;

  QLabel* summary = nullptr;
  QProgressBar* progress = nullptr;
  QLineEdit* filter = nullptr;
  QComboBox* problem_kind = nullptr;
  QTableView* table = nullptr;
  TimeLine* time_line = nullptr;
  QPlainTextEdit* warnings = nullptr;
  QPushButton* save_report = nullptr;
  QPushButton* save_annotated = nullptr;

 Q_SIGNALS:
  // The reckoning has ended: the report is shown, or the error was.
  void Reckoned();

 private:
  void Start();
  void ShowOutcome(TreeOutcome outcome);
  void ShowProgress(std::size_t done, std::size_t people);
  void FilterChanged();
  void CurrentRowChanged();
  void SaveReportClick();
  void SaveAnnotatedClick();

  const QString path_;
  QThread* worker_ = nullptr;
  QTimer* filter_pause_ = nullptr;
  TreeOutcome outcome_;
  ReportModel* model_ = nullptr;
  std::unordered_map<std::string_view, std::size_t> people_by_id_;
};

}  // namespace orvane::win

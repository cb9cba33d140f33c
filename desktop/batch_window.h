// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The window of one transcription: a CSV file of dates and ages opened as
// `orvane-calc batch` reckons it, each row by the Update command of the
// main window. The reckoning runs off the user-interface thread; then the
// window shows what came of it in words, the rows with their answer and
// error in a table (the rows that failed first, marked in the colour of the
// desktop's selection), and Save Result… writes the output, byte for byte
// what `orvane-calc batch --output` writes for the same file and settings.
//
// Each row's mode comes from its mode column; for a file without one, the
// user chooses what to calculate for every row, and the batch runs again.
// The title is the file's name and the program's, "parish.csv – Orvane".
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "reckoning/conversions.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QThread;

namespace orvane::win {

// What a batch leaves: its report, the output's bytes, and the output read
// back as rows for the table; or the message of what kept it from running.
struct BatchOutcome {
  batch::Report report;
  std::string output;
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // in file order
  std::string error;                           // for the error box
};

// Reckons the transcription at `path` on the calling thread. Never throws.
BatchOutcome ReckonTranscription(const QString& path, const batch::Request& request);

// The output's rows, those whose error column is not empty first, each group
// in file order.
class BatchModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kFailedRole = Qt::UserRole + 1;
  explicit BatchModel(std::shared_ptr<const BatchOutcome> outcome, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // The row's place in the file's rows (from 0).
  std::size_t FileRow(int row) const { return order_[static_cast<std::size_t>(row)]; }

 private:
  bool Failed(std::size_t file_row) const;
  std::shared_ptr<const BatchOutcome> outcome_;
  std::vector<std::uint32_t> order_;
};

// The summary of a batch in words: "3 rows reckoned, 1 failed", with what
// ended it early and the rows whose years had two digits; for a file without
// a mode column, that a mode is to be chosen.
std::string BatchSummaryText(const batch::Report& report);

class BatchWindow final : public QWidget {
  Q_OBJECT
 public:
  // Starts reckoning the transcription at `path` at once, with the dates'
  // settings `settings`.
  BatchWindow(const QString& path, TFormatSettings settings, QWidget* parent = nullptr);
  ~BatchWindow() override;

  const QString& Path() const { return path_; }
  BatchModel* Model() const { return model_; }
  // Writes the output to `target`, all or nothing; throws EFileError.
  void SaveResultTo(const QString& target) const;
  // "parish-result.csv" beside the transcription.
  QString ProposedResultPath() const;

  QLabel* summary = nullptr;
  QComboBox* mode = nullptr;
  QTableView* table = nullptr;
  QPushButton* save_result = nullptr;

 Q_SIGNALS:
  void Reckoned();

 private:
  void Start();
  void ShowOutcome(std::shared_ptr<BatchOutcome> outcome);
  void ModeChanged();
  void SaveResultClick();

  const QString path_;
  const TFormatSettings settings_;
  QThread* worker_ = nullptr;
  std::shared_ptr<const BatchOutcome> outcome_;
  BatchModel* model_ = nullptr;
};

}  // namespace orvane::win

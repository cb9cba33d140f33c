// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/tree_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <new>

#include "desktop/error_box.h"
#include "desktop/report_model.h"
#include "desktop/time_line.h"
#include "desktop/tree_files.h"
#include "desktop/tree_summary.h"

namespace orvane::win {
namespace {

// The problem kind box's items beside the kinds themselves (their numbers).
constexpr int kAllRows = -1;
// These values are negative so that they cannot meet a problem kind's number, which starts at
// zero.
constexpr int kRowsWithoutProblem = -2;
constexpr int kRowsWithProblem = -3;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString DefaultAskSavePath(QWidget* parent, const QString& caption, const QString& proposed,
                           const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

// The one asker that all windows share, made on first use. It is returned by reference so that
// SetSavePathAsker can replace it.
SavePathAsker& Asker() {
  static SavePathAsker asker = DefaultAskSavePath;
  return asker;
}

// "family.ged" -> "family<suffix>" beside it.
QString Beside(const QString& path, const QString& suffix) {
  const QFileInfo info(path);
  // Only the last extension is dropped: "bach.old.ged" gives "bach.old-report.csv".
  return info.dir().filePath(info.completeBaseName() + suffix);
}

}  // namespace

// Returns the asker used until now, so that the caller can put it back.
SavePathAsker SetSavePathAsker(SavePathAsker asker) {
  return std::exchange(Asker(), std::move(asker));
}

QString AskSavePath(QWidget* parent, const QString& caption, const QString& proposed,
                    const QString& filter) {
  return Asker()(parent, caption, proposed, filter);
}

// Turns every standard exception and EFileError into a text in the outcome, so the caller has one
// thing to test: with a report the outcome is complete, without one its error says why. It touches
// no widget and so can run on the worker thread, where `progress` is called too.
TreeOutcome ReckonTreeFile(const QString& path,
                           const std::function<void(std::size_t, std::size_t)>& progress) {
  TreeOutcome outcome;
  const QString name = QFileInfo(path).fileName();
  try {
    auto bytes = std::make_shared<std::string>(ReadWholeFile(path));
    gedcom::ReportSettings settings;
    settings.progress = progress;
    auto report = std::make_shared<gedcom::Report>(gedcom::MakeReport(*bytes, settings));
    // A tree that cannot be read is reported by value, not thrown, and needs its own message here.
    if (report->error != gedcom::TreeError::kNone) {
      outcome.error = QString::fromUtf8(kCannotRead)
                          .arg(name, FromUtf8(gedcom::TreeErrorText(report->error)))
                          .toStdString();
      return outcome;
    }
    // Set only once both exist, so an outcome never holds a report without the bytes that the
    // annotated copy is written from.
    outcome.bytes = std::move(bytes);
    outcome.report = std::move(report);
  } catch (const EFileError& e) {
    // This text already names the file, so it is not wrapped in kCannotRead as the others below
    // are.
    outcome.error = e.what();
  } catch (const std::bad_alloc&) {
    outcome.error =
        QString::fromUtf8(kCannotRead).arg(name, QStringLiteral("not enough memory")).toStdString();
  } catch (const std::exception& e) {
    outcome.error = QString::fromUtf8(kCannotRead).arg(name, FromUtf8(e.what())).toStdString();
  }
  return outcome;
}

// Builds every widget in its waiting state and starts the reading last, since ShowProgress and
// ShowOutcome use the widgets made here.
TreeWindow::TreeWindow(const QString& path, QWidget* parent)
    : QWidget(parent, Qt::Window), path_(path) {
  setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" \u2013 Orvane"));
  // The window deletes itself when closed, so it must be created with new and not be held by an
  // owner that deletes it too.
  setAttribute(Qt::WA_DeleteOnClose);

  summary = new QLabel(tr("Reading %1\u2026").arg(QFileInfo(path).fileName()));
  summary->setWordWrap(true);
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  progress = new QProgressBar;
  progress->setAccessibleName(QStringLiteral("Progress"));
  progress->setRange(0, 0);  // reading: no measure yet

  filter = new QLineEdit;
  filter->setAccessibleName(QStringLiteral("Filter"));
  filter->setPlaceholderText(tr("Filter by name, id or problem"));
  filter->setClearButtonEnabled(true);
  problem_kind = new QComboBox;
  problem_kind->setAccessibleName(QStringLiteral("Problem kind"));
  problem_kind->addItem(tr("All rows"), kAllRows);
  auto* filter_label = new QLabel(tr("&Filter:"));
  filter_label->setBuddy(filter);

  table = new QTableView;
  table->setAccessibleName(QStringLiteral("Report"));
  table->setSortingEnabled(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->horizontalHeader()->setSortIndicatorShown(true);
  // Section -1 means that no column is sorted, so the rows first appear in the model's own order.
  table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

  time_line = new TimeLine;
  time_line->setAccessibleName(QStringLiteral("Time line"));
  auto* time_line_area = new QScrollArea;
  time_line_area->setWidget(time_line);
  time_line_area->setWidgetResizable(true);

  warnings = new QPlainTextEdit;
  warnings->setAccessibleName(QStringLiteral("Warnings"));
  warnings->setReadOnly(true);
  warnings->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(table);
  splitter->addWidget(time_line_area);
  splitter->addWidget(warnings);
  splitter->setStretchFactor(0, 4);
  splitter->setStretchFactor(1, 2);
  splitter->setStretchFactor(2, 1);
  splitter->setChildrenCollapsible(false);

  save_report = new QPushButton(tr("Save &Report\u2026"));
  save_annotated = new QPushButton(tr("Save &Annotated Tree\u2026"));
  // Saving reads the outcome's report without a test, so the buttons stay off until ShowOutcome
  // has one.
  save_report->setEnabled(false);
  save_annotated->setEnabled(false);
  filter->setEnabled(false);
  problem_kind->setEnabled(false);

  auto* filter_row = new QHBoxLayout;
  filter_row->addWidget(filter_label);
  filter_row->addWidget(filter, 3);
  filter_row->addWidget(problem_kind, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_report);
  buttons->addWidget(save_annotated);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary);
  layout->addWidget(progress);
  layout->addLayout(filter_row);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  // The filter follows the typing once it pauses, so that each key of a
  // word does not refilter a large report.
  filter_pause_ = new QTimer(this);
  filter_pause_->setSingleShot(true);
  filter_pause_->setInterval(150);
  // Starting a running timer starts it afresh, so the filter runs 150 ms after the last key. The
  // empty qOverload picks the start that takes no interval.
  connect(filter, &QLineEdit::textChanged, filter_pause_, qOverload<>(&QTimer::start));
  connect(filter_pause_, &QTimer::timeout, this, &TreeWindow::FilterChanged);
  // A choice in the box is a single act and is applied at once, without the pause.
  connect(problem_kind, &QComboBox::currentIndexChanged, this, &TreeWindow::FilterChanged);
  connect(save_report, &QPushButton::clicked, this, &TreeWindow::SaveReportClick);
  connect(save_annotated, &QPushButton::clicked, this, &TreeWindow::SaveAnnotatedClick);

  // Wide enough for the eight columns, tall enough for the time line, on
  // the screen.
  const QFontMetrics metrics(font());
  QSize size(metrics.averageCharWidth() * 170, metrics.height() * 48);
  // At most nine tenths of the screen's free area, whatever the font asks for.
  if (const QScreen* screen = this->screen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
  splitter->setSizes(
      {size.height() * 50 / 100, size.height() * 35 / 100, size.height() * 15 / 100});
  Start();
}

// The worker's function holds `this` and posts to it, so the thread must end before any part of
// the window goes. Closing during a long reading therefore waits for the reading to finish. The
// thread has no parent and is deleted by hand.
TreeWindow::~TreeWindow() {
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
}

void TreeWindow::Start() {
  // The path is copied into the function, so the worker does not read the window's members for it.
  worker_ = QThread::create([this, path = path_] {
    // Nothing leaves the thread's function: an exception there would end
    // the program. A failure to post the outcome (no memory for the event)
    // leaves the window as it is.
    try {
      TreeOutcome outcome = ReckonTreeFile(path, [this](std::size_t done, std::size_t people) {
        // This runs on the worker thread, where widgets may not be touched, so the call is queued
        // to the window's own thread.
        QMetaObject::invokeMethod(
            this, [this, done, people] { ShowProgress(done, people); }, Qt::QueuedConnection);
      });
      // Queued to this window: dropped with it if it is gone by then.
      QMetaObject::invokeMethod(
          this, [this, outcome = std::move(outcome)]() mutable { ShowOutcome(std::move(outcome)); },
          Qt::QueuedConnection);
    } catch (...) {
    }
  });
  worker_->start();
  // A short job may already have finished, so a thread that is not running counts as failed only
  // if it has not finished either.
  if (!worker_->isRunning() && !worker_->isFinished()) {
    // No thread could be started: said, and the window goes, as for a file
    // that cannot be read.
    delete worker_;
    worker_ = nullptr;
    TreeOutcome none;
    none.error = QString::fromUtf8(kCannotRead)
                     .arg(QFileInfo(path_).fileName(), tr("no thread can be started"))
                     .toStdString();
    // Queued, although this is already the window's thread, so that the constructor returns first
    // and its caller can connect to Reckoned before it is emitted.
    QMetaObject::invokeMethod(
        this, [this, none = std::move(none)]() mutable { ShowOutcome(std::move(none)); },
        Qt::QueuedConnection);
  }
}

void TreeWindow::ShowProgress(std::size_t done, std::size_t people) {
  // Once the report is shown, a late progress call has nothing left to do.
  if (model_)
    return;
  // The first call turns the busy bar into a measured one. The range is set before the value,
  // because the bar ignores a value outside its range. Both counts are capped, as the bar takes an
  // int.
  progress->setRange(0, static_cast<int>(std::min<std::size_t>(people, INT_MAX)));
  progress->setValue(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
}

// Runs once, on the window's thread, when the reading has ended. It either fills the window from
// the report and turns the controls on, or shows the error and closes the window. Reckoned is
// emitted in both cases.
void TreeWindow::ShowOutcome(TreeOutcome outcome) {
  Guarded([&] {
    // Posting the outcome is the last thing the worker does, so this wait is short.
    if (worker_)
      worker_->wait();
    progress->hide();
    outcome_ = std::move(outcome);
    if (!outcome_.report) {
      summary->setText(FromUtf8(outcome_.error));
      // Emitted before the throw below, which leaves the function.
      Q_EMIT Reckoned();
      // The box first, then the window that has nothing to show goes.
      const std::string error = outcome_.error;
      QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
      throw EFileError(error);
    }
    const gedcom::Report& report = *outcome_.report;
    summary->setText(FromUtf8(SummaryText(report.summary)));

    // Lets CurrentRowChanged go from a row's id to the person's index in the tree without a search
    // through all the people.
    people_by_id_.reserve(report.tree.people.size());
    for (std::size_t i = 0; i < report.tree.people.size(); ++i)
      people_by_id_.emplace(report.tree.people[i].id, i);

    model_ = new ReportModel(outcome_.report, this);
    table->setModel(model_);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    // Must follow setModel, which gives the table a new selection model; a connection made earlier
    // would not hear the new one.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TreeWindow::CurrentRowChanged);

    // Offered only when it would find something, while the choice of rows without a problem is
    // there in every case.
    if (report.summary.rows_with_problems > 0)
      problem_kind->addItem(tr("Rows with a problem"), kRowsWithProblem);
    problem_kind->addItem(tr("Rows without a problem"), kRowsWithoutProblem);
    for (std::size_t kind = 0; kind < gedcom::kProblemKinds; ++kind) {
      const std::uint64_t count = report.summary.problems[kind];
      if (count == 0)
        continue;
      // The item's data is the kind's number, which FilterChanged casts back. The shown text, with
      // its count, is never read again.
      problem_kind->addItem(
          QStringLiteral("%1 (%2)").arg(
              FromUtf8(gedcom::ProblemText(static_cast<gedcom::ProblemKind>(kind))),
              FromUtf8(GroupedCount(count))),
          static_cast<int>(kind));
    }

    QString lines;
    for (const gedcom::Warning& warning : report.warnings)
      lines += tr("line %1: %2\n").arg(warning.line).arg(FromUtf8(warning.message));
    if (lines.isEmpty())
      lines = tr("No warnings.");
    // Trimming drops the line break after the last warning.
    warnings->setPlainText(lines.trimmed());

    filter->setEnabled(true);
    problem_kind->setEnabled(true);
    save_report->setEnabled(true);
    save_annotated->setEnabled(true);
    // Selecting a row makes it current, which leads to CurrentRowChanged and fills the time line.
    if (model_->rowCount() > 0)
      table->selectRow(0);
    // Comes last, so a listener finds the model, the filter and the buttons ready.
    Q_EMIT Reckoned();
  });
}

// Reads both the text and the box each time, so either one can change without losing the other.
void TreeWindow::FilterChanged() {
  Guarded([this] {
    // The timer or the box may fire before there is a report to filter.
    if (!model_)
      return;
    ProblemChoice choice;
    // The item for all rows matches none of the branches below and leaves the choice as it was
    // constructed.
    const int data = problem_kind->currentData().toInt();
    if (data == kRowsWithProblem) {
      choice.rows = ProblemChoice::Rows::kWithProblem;
    } else if (data == kRowsWithoutProblem) {
      choice.rows = ProblemChoice::Rows::kWithoutProblem;
    } else if (data >= 0) {
      choice.rows = ProblemChoice::Rows::kOfKind;
      choice.kind = static_cast<gedcom::ProblemKind>(data);
    }
    model_->SetFilter(filter->text(), choice);
    // The row selected before may have been filtered out, so the first one left is selected. With
    // no rows there is no person to show, and the time line is emptied by hand.
    if (model_->rowCount() > 0)
      table->selectRow(0);
    else
      time_line->Clear();
  });
}

void TreeWindow::CurrentRowChanged() {
  Guarded([this] {
    const QModelIndex current = table->currentIndex();
    if (!model_ || !current.isValid()) {
      time_line->Clear();
      return;
    }
    // The table's row number counts sorted and filtered rows, so the model must translate it; it
    // is not an index into the report.
    const auto found = people_by_id_.find(model_->RowAt(current.row()).id);
    // An id that belongs to no person in the tree empties the time line, so the last person's life
    // does not stay beside another row.
    if (found == people_by_id_.end()) {
      time_line->Clear();
      return;
    }
    time_line->SetPerson(PersonTimeLine(model_->Report(), found->second));
  });
}

QString TreeWindow::ProposedReportPath() const {
  return Beside(path_, QStringLiteral("-report.csv"));
}

QString TreeWindow::ProposedAnnotatedPath() const {
  return Beside(path_, QStringLiteral("-annotated.ged"));
}

void TreeWindow::SaveReportTo(const QString& target) const {
  // Needs a finished report. The whole of it is saved, whatever the filter shows, since it comes
  // from the outcome and not from the model.
  const gedcom::Report& report = *outcome_.report;
  // The library's own rendering: the bytes of the command line's --output.
  const std::string csv = gedcom::ReportCsv(report, ',');
  SaveAllOrNothing(target, path_, [&](const ByteWriter& write) { write(csv); });
}

// Needs both the file's bytes and the report, which ReckonTreeFile sets together. The library
// writes piece by piece, and a failed write is thrown out through it, leaving the target
// untouched.
void TreeWindow::SaveAnnotatedTo(const QString& target) const {
  SaveAllOrNothing(target, path_, [&](const ByteWriter& write) {
    gedcom::WriteAnnotatedCopy(*outcome_.bytes, *outcome_.report, write);
  });
}

void TreeWindow::SaveReportClick() {
  Guarded([this] {
    const QString target = AskSavePath(this, tr("Save Report"), ProposedReportPath(),
                                       tr("CSV files (*.csv);;All files (*)"));
    // An empty path means that the dialog was cancelled, and nothing is written or said.
    if (!target.isEmpty())
      SaveReportTo(target);
  });
}

void TreeWindow::SaveAnnotatedClick() {
  // A failed save throws EFileError, and the guard keeps it from passing into Qt's event loop.
  Guarded([this] {
    const QString target = AskSavePath(this, tr("Save Annotated Tree"), ProposedAnnotatedPath(),
                                       tr("GEDCOM files (*.ged);;All files (*)"));
    if (!target.isEmpty())
      SaveAnnotatedTo(target);
  });
}

}  // namespace orvane::win

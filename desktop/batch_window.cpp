// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/batch_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <new>
#include <numeric>

#include "batch/csv.h"
#include "batch/errors.h"
#include "batch/input_error.h"
#include "batch/platform.h"
#include "desktop/error_box.h"
#include "desktop/form_style.h"
#include "desktop/tree_files.h"
#include "desktop/tree_summary.h"
#include "desktop/tree_window.h"

namespace orvane::win {
namespace {

// Reckons a CSV file through the batch library on a worker thread and shows what came of it in a
// table. The window's constructor builds the widgets and calls Start, whose thread runs
// ReckonTranscription on copies of the path and the request. The finished BatchOutcome is posted
// back to the window's thread, where ShowOutcome puts a new BatchModel in the table and enables
// the controls again. A change of mode goes round the same path. The window and its model share
// one outcome, which nothing changes once it is shown.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Appends to a string it does not own, so the string must outlive the sink. The bytes gathered
// here are the ones later parsed for the table and saved.
class StringSink final : public batch::ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Write(std::string_view bytes) override { out_.append(bytes); }

 private:
  std::string& out_;
};

// `form` has two places, %1 for the file's name and %2 for the reason. Both are filled by a single
// call of arg, so a file name that itself holds "%2" is left as it is.
std::string Problem(const char* form, const QString& path, const std::string& why) {
  return QString::fromUtf8(form).arg(QFileInfo(path).fileName(), FromUtf8(why)).toStdString();
}

// The output read back as rows, header first.
void ReadBack(BatchOutcome& out) {
  // The output is split by the delimiter given in the report, so Reckon must have filled the
  // report first.
  batch::TextSource source(out.output);
  batch::CsvReader reader(source, out.report.delimiter);
  bool header = true;
  while (reader.Next()) {
    std::vector<std::string> fields;
    fields.reserve(reader.FieldCount());
    for (std::size_t i = 0; i < reader.FieldCount(); ++i)
      fields.emplace_back(reader.Field(i));
    if (header)
      out.header = std::move(fields);
    else
      out.rows.push_back(std::move(fields));
    // Only the first record becomes the header; an empty output leaves both the header and the
    // rows empty.
    header = false;
  }
}

}  // namespace

BatchOutcome ReckonTranscription(const QString& path, const batch::Request& request) {
  BatchOutcome out;
  try {
    std::unique_ptr<batch::InputFile> file =
        batch::InputFile::Open(QFile::encodeName(path).toStdString());
    StringSink sink(out.output);
    out.report = batch::Reckon(request, *file, sink);
    file.reset();
    // Done before the errors are looked at, so that rows reckoned before an early end still reach
    // the table beside the message.
    ReadBack(out);
    // The first cause that applies gives the message: memory, then reading, then the input. A
    // missing mode column leaves `error` empty, because the user can cure it by choosing a mode;
    // BatchSummaryText then asks for that.
    if (out.report.out_of_memory)
      out.error = Problem(kCannotRead, path, "not enough memory");
    else if (out.report.read_error)
      out.error = Problem(kCannotRead, path, out.report.read_error->what());
    else if (out.report.input_error &&
             out.report.input_error->problem != batch::InputProblem::kNoModeColumn)
      out.error = Problem(kCannotReckon, path, batch::InputErrorText(*out.report.input_error));
  } catch (const batch::FileError& e) {
    // The bare reason is preferred, as the form already names the file; what() stands in when
    // there is none.
    out.error = Problem(kCannotRead, path, e.reason().empty() ? e.what() : e.reason());
  } catch (const std::bad_alloc&) {
    // Must stay ahead of the std::exception handler, which would otherwise take this case and
    // report it as a failed reckoning.
    out.error = Problem(kCannotRead, path, "not enough memory");
  } catch (const std::exception& e) {
    out.error = Problem(kCannotReckon, path, e.what());
  }
  return out;
}

// Builds one line from independent clauses joined by "; ". One row, no failure and one short year
// give "1 row reckoned, none failed; 1 row has a year of two digits, read as 1900 to 1999".
std::string BatchSummaryText(const batch::Report& report) {
  if (report.input_error && report.input_error->problem == batch::InputProblem::kNoModeColumn)
    return "The header has no column named 'mode': choose what to calculate for every row";
  std::string text =
      GroupedCount(report.rows) + (report.rows == 1 ? " row" : " rows") + " reckoned, " +
      (report.failed == 0 ? std::string("none failed") : GroupedCount(report.failed) + " failed");
  if (report.input_error)
    text += "; " + batch::InputErrorText(*report.input_error);
  if (report.read_error)
    text += std::string("; ") + report.read_error->what();
  if (report.out_of_memory)
    text += "; out of memory";
  if (report.two_digit_rows > 0)
    text += "; " + GroupedCount(report.two_digit_rows) +
            (report.two_digit_rows == 1 ? " row has" : " rows have") +
            " a year of two digits, read as 1900 to 1999";
  return text;
}

BatchModel::BatchModel(std::shared_ptr<const BatchOutcome> outcome, QObject* parent)
    : QAbstractTableModel(parent), outcome_(std::move(outcome)) {
  // `order_` maps a table row to a file row. It starts as 0, 1, 2... and the stable partition
  // moves the failed rows to the front without disturbing either group: with rows 1 and 3 of five
  // failed it becomes 1, 3, 0, 2, 4.
  order_.resize(outcome_->rows.size());
  std::iota(order_.begin(), order_.end(), std::uint32_t{0});
  std::stable_partition(order_.begin(), order_.end(),
                        [this](std::uint32_t r) { return Failed(r); });
}

// The error is taken from the last field the row really has, whatever the header's length. A row
// without fields counts as not failed.
bool BatchModel::Failed(std::size_t file_row) const {
  const std::vector<std::string>& row = outcome_->rows[file_row];
  return !row.empty() && !row.back().empty();
}

// A table has no child rows, so a valid parent gets 0, as Qt's models require.
int BatchModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int BatchModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(outcome_->header.size());
}

QVariant BatchModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
    return {};
  const std::size_t file_row = FileRow(index.row());
  const std::vector<std::string>& row = outcome_->rows[file_row];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      // A row may hold fewer fields than the header; the cells it lacks are shown blank.
      return static_cast<std::size_t>(index.column()) < row.size()
                 ? FromUtf8(row[static_cast<std::size_t>(index.column())])
                 : QString();
    case kFailedRole:
      return Failed(file_row);
    // The column plays no part, so the whole row is marked. An empty QVariant leaves the view its
    // usual background.
    case Qt::BackgroundRole:
      return Failed(file_row) ? QVariant(MarkedRowBrush()) : QVariant();
    default:
      return {};
  }
}

QVariant BatchModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  // Numbers the row by its place in the file, from 1 and without the header, so a failed row moved
  // to the top keeps its number: file row 3 shows as 4.
  if (orientation == Qt::Vertical)
    return static_cast<qulonglong>(FileRow(section) + 1);
  if (section < 0 || section >= columnCount())
    return {};
  return FromUtf8(outcome_->header[static_cast<std::size_t>(section)]);
}

BatchWindow::BatchWindow(const QString& path, TFormatSettings settings, QWidget* parent)
    : QWidget(parent, Qt::Window), path_(path), settings_(std::move(settings)) {
  setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" \u2013 Orvane"));
  // The window deletes itself when closed, so it must be made with new and not be held by an
  // owning pointer.
  setAttribute(Qt::WA_DeleteOnClose);

  summary = new QLabel(tr("Reckoning %1\u2026").arg(QFileInfo(path).fileName()));
  summary->setWordWrap(true);
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  mode = new QComboBox;
  mode->setAccessibleName(QStringLiteral("Calculate"));
  // This entry carries no mode value; Start recognises it by its index, 0, so it has to stay
  // first.
  mode->addItem(tr("Each row's mode column"));
  mode->addItem(tr("Age at Event"), static_cast<int>(batch::Mode::kAge));
  mode->addItem(tr("Birth Date"), static_cast<int>(batch::Mode::kBirth));
  mode->addItem(tr("Event Date"), static_cast<int>(batch::Mode::kEvent));
  auto* mode_label = new QLabel(tr("&Calculate:"));
  mode_label->setBuddy(mode);

  table = new QTableView;
  table->setAccessibleName(QStringLiteral("Result"));
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(false);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  save_result = new QPushButton(tr("Save &Result\u2026"));
  save_result->setEnabled(false);
  mode->setEnabled(false);

  auto* mode_row = new QHBoxLayout;
  mode_row->addWidget(mode_label);
  mode_row->addWidget(mode);
  mode_row->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_result);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary);
  layout->addLayout(mode_row);
  layout->addWidget(table, 1);
  layout->addLayout(buttons);

  // Connected after the entries are added, since adding the first one changes the current index
  // and would start a run too early.
  connect(mode, &QComboBox::currentIndexChanged, this, &BatchWindow::ModeChanged);
  connect(save_result, &QPushButton::clicked, this, &BatchWindow::SaveResultClick);

  const QFontMetrics metrics(font());
  // About 120 characters by 36 lines, but at most nine tenths of the free screen: 1728 by 972 on
  // one of 1920 by 1080.
  QSize size(metrics.averageCharWidth() * 120, metrics.height() * 36);
  if (const QScreen* screen = this->screen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
  Start();
}

// The worker's function uses `this` to post its outcome, so the window may not go before the
// thread has ended. Closing during a run therefore blocks until the reckoning is done; an outcome
// still queued is then dropped with the window.
BatchWindow::~BatchWindow() {
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
}

void BatchWindow::Start() {
  batch::Request request;
  if (mode->currentIndex() > 0)
    request.mode = static_cast<batch::Mode>(mode->currentData().toInt());
  request.settings = settings_;
  request.jobs = 0;
  // Both controls stay off until ShowOutcome, so the user can neither start a second run nor save
  // an old result meanwhile.
  mode->setEnabled(false);
  save_result->setEnabled(false);
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
  // The request and the path are captured by value, so the reckoning reads no widget or member
  // from the other thread. The queued call carries the outcome over to the window's thread.
  worker_ = QThread::create([this, request, path = path_] {
    // Nothing leaves the thread's function (see the tree window's).
    try {
      auto outcome = std::make_shared<BatchOutcome>(ReckonTranscription(path, request));
      QMetaObject::invokeMethod(
          this, [this, outcome] { ShowOutcome(outcome); }, Qt::QueuedConnection);
    } catch (...) {
    }
  });
  worker_->start();
  // Both tests are needed: a short run may have finished already, and only a thread that is
  // neither running nor finished failed to start.
  if (!worker_->isRunning() && !worker_->isFinished()) {
    delete worker_;
    worker_ = nullptr;
    auto none = std::make_shared<BatchOutcome>();
    none.get()->error = QString::fromUtf8(kCannotRead)
                            .arg(QFileInfo(path_).fileName(), tr("no thread can be started"))
                            .toStdString();
    // Queued like a real outcome, so the constructor returns first and its caller can still
    // connect to Reckoned.
    QMetaObject::invokeMethod(
        this, [this, none] { ShowOutcome(none); }, Qt::QueuedConnection);
  }
}

void BatchWindow::ShowOutcome(std::shared_ptr<BatchOutcome> outcome) {
  Guarded([&] {
    // The outcome is posted from inside the thread's function, which may still be returning.
    if (worker_)
      worker_->wait();
    outcome_ = outcome;
    // The old model is deleted only after the table has left it; until then it keeps its own
    // outcome alive.
    auto* old = model_;
    model_ = new BatchModel(outcome_, this);
    table->setModel(model_);
    delete old;
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    summary->setText(outcome_->error.empty() ? FromUtf8(BatchSummaryText(outcome_->report))
                                             : FromUtf8(outcome_->error));
    mode->setEnabled(true);
    // Only a whole result is offered for saving.
    save_result->setEnabled(outcome_->error.empty() && outcome_->report.Complete());
    // Emitted before the throw, so that listeners hear of failed runs too and find the window
    // already up to date.
    Q_EMIT Reckoned();
    if (!outcome_->error.empty())
      throw EFileError(outcome_->error);
  });
}

void BatchWindow::ModeChanged() {
  Guarded([this] { Start(); });
}

// Only the last suffix is cut: "parish.1850.csv" gives "parish.1850-result.csv".
QString BatchWindow::ProposedResultPath() const {
  const QFileInfo info(path_);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral("-result.csv"));
}

// Writes the stored bytes, not the table, so the rows keep the file's order.
void BatchWindow::SaveResultTo(const QString& target) const {
  SaveAllOrNothing(target, path_, [&](const ByteWriter& write) { write(outcome_->output); });
}

void BatchWindow::SaveResultClick() {
  Guarded([this] {
    const QString target = AskSavePath(this, tr("Save Result"), ProposedResultPath(),
                                       tr("CSV files (*.csv);;All files (*)"));
    if (!target.isEmpty())
      SaveResultTo(target);
  });
}

}  // namespace orvane::win

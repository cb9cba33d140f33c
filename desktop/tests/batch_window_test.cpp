// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The batch window: the batch library's output rows in a table, the failures
// first; its summary in words; the choice of what to calculate for a file
// without a mode column; Save Result… all or nothing; and what cannot be
// read in the error box.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/csv.h"
#include "desktop/batch_window.h"
#include "desktop/error_box.h"
#include "desktop/file_opener.h"
#include "desktop/file_windows.h"
#include "desktop/tree_window.h"

using namespace orvane;
using namespace orvane::win;

namespace {

QString Data(const char* name) {
  return QStringLiteral(ORVANE_BATCH_TEST_DATA "/") + QString::fromLatin1(name);
}

std::string Bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return "(none)";
  const QByteArray all = file.readAll();
  return std::string(all.constData(), static_cast<std::size_t>(all.size()));
}

// What the command line writes for parish.csv with the same settings
// (orvane-calc batch --input parish.csv).
const std::string kParishResult =
    "mode,birth,event,years,months,days,note,answer,error\n"
    "age,06/15/1950,03/15/1990,,,,first,Years 39 Months 9 Days 0,\n"
    "birth,,06/06/1841,40,0,0,census,Abt 06 June 1801,\n"
    "age,02/30/1950,03/15/1990,,,,bad date,,'02/30/1950' is not a valid date.\n"
    "event,01/01/1900,,10,2,3,ten,Abt 04 March 1910,\n";

}  // namespace

class BatchWindowTest : public QObject {
  Q_OBJECT

  std::vector<ErrorBoxContent> shown_;
  ErrorPresenter previous_;

  // A window on `path`, once its batch has run.
  BatchWindow* Opened(const QString& path) {
    auto* window = new BatchWindow(path, TFormatSettings{});
    QSignalSpy reckoned(window, &BatchWindow::Reckoned);
    window->show();
    if (!reckoned.wait(20000))
      qWarning("the batch did not end");
    return window;
  }

 private Q_SLOTS:
  void initTestCase() { SetFileWindowsPart(QStringLiteral(ORVANE_FILES_PART)); }
  void init() {
    shown_.clear();
    previous_ = SetErrorPresenter([this](const ErrorBoxContent& c) { shown_.push_back(c); });
    QApplication::setApplicationName(QStringLiteral("orvane"));
  }
  void cleanup() { SetErrorPresenter(previous_); }

  // The rows that failed first, then the others, each in file order, cell
  // for cell the output's; the vertical heading numbers each row in the file.
  void ShowsTheRowsFailuresFirst() {
    QPointer<BatchWindow> window = Opened(Data("parish.csv"));
    QCOMPARE(window->windowTitle(), QStringLiteral("parish.csv \u2013 Orvane"));
    QCOMPARE(window->table->accessibleName(), QStringLiteral("Result"));
    QCOMPARE(window->summary->text(), QStringLiteral("4 rows reckoned, 1 failed"));
    QVERIFY(shown_.empty());
    BatchModel* model = window->Model();
    QVERIFY(model);
    QCOMPARE(model->columnCount(), 9);
    QCOMPARE(model->headerData(7, Qt::Horizontal).toString(), QStringLiteral("answer"));
    QStringList notes, errors, numbers;
    for (int row = 0; row < model->rowCount(); ++row) {
      notes << model->index(row, 6).data().toString();
      errors << model->index(row, 8).data().toString();
      numbers << model->headerData(row, Qt::Vertical).toString();
      QCOMPARE(model->index(row, 0).data(BatchModel::kFailedRole).toBool(), row == 0);
      QCOMPARE(model->index(row, 0).data(Qt::BackgroundRole).isValid(), row == 0);
    }
    QCOMPARE(notes, (QStringList{"bad date", "first", "census", "ten"}));
    QCOMPARE(numbers, (QStringList{"3", "1", "2", "4"}));
    QCOMPARE(errors[0], QStringLiteral("'02/30/1950' is not a valid date."));
    QCOMPARE(model->index(2, 7).data().toString(), QStringLiteral("Abt 06 June 1801"));
    delete window;
  }

  // Save Result… writes the output as the command line does, beside the
  // file by default, and never onto the file itself.
  void SavesTheResult() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parish.csv"));
    QVERIFY(QFile::copy(Data("parish.csv"), path));
    QPointer<BatchWindow> window = Opened(path);
    QVERIFY(window->save_result->isEnabled());
    QString proposed;
    QString answer;
    const SavePathAsker previous =
        SetSavePathAsker([&](QWidget*, const QString&, const QString& name, const QString&) {
          proposed = name;
          return answer.isEmpty() ? name : answer;
        });
    QTest::mouseClick(window->save_result, Qt::LeftButton);
    QCOMPARE(proposed, dir.filePath(QStringLiteral("parish-result.csv")));
    QCOMPARE(Bytes(proposed), kParishResult);
    QVERIFY(shown_.empty());
    answer = path;
    QTest::mouseClick(window->save_result, Qt::LeftButton);
    SetSavePathAsker(previous);
    QCOMPARE(shown_.size(), std::size_t{1});
    QCOMPARE(shown_[0].text,
             std::string("Cannot save parish.csv: it is the file that was opened."));
    QCOMPARE(Bytes(path), Bytes(Data("parish.csv")));
    delete window;
  }

  // Without a mode column nothing is reckoned until a mode is chosen; then
  // every row takes it.
  void ChoosingWhatToCalculate() {
    QPointer<BatchWindow> window = Opened(Data("ages.csv"));
    QVERIFY(shown_.empty());
    QCOMPARE(window->summary->text(),
             QStringLiteral(
                 "The header has no column named 'mode': choose what to calculate for every row"));
    QVERIFY(!window->save_result->isEnabled());
    QSignalSpy reckoned(window.data(), &BatchWindow::Reckoned);
    window->mode->setCurrentIndex(1);  // Age at Event
    QVERIFY(reckoned.wait(20000));
    QCOMPARE(window->summary->text(), QStringLiteral("1 row reckoned, none failed"));
    QCOMPARE(window->Model()->index(0, 2).data().toString(),
             QStringLiteral("Years 39 Months 9 Days 0"));
    QVERIFY(window->save_result->isEnabled());
    QVERIFY(shown_.empty());
    delete window;
  }

  void WhatCannotBeRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<QString>("expected");
    QTest::newRow("no such file") << "gone.csv" << QByteArray()
                                  << "Cannot read gone.csv: No such file or directory.";
    QTest::newRow("not text") << "nul.csv" << QByteArray("mode,birth\0,event\n", 18)
                              << "Cannot reckon nul.csv: ";
  }
  void WhatCannotBeRead() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!content.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    QPointer<BatchWindow> window = Opened(path);
    QCOMPARE(shown_.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(shown_[0].text).startsWith(expected), shown_[0].text.c_str());
    QVERIFY(!window->save_result->isEnabled());
    delete window;
  }

  // The opener gives a transcription its batch window and a tree its tree
  // window.
  void OpenerChoosesTheWindow() {
    FileOpener opener{TFormatSettings{}};
    QVERIFY(qobject_cast<BatchWindow*>(opener.Open(Data("parish.csv"))));
    QVERIFY(qobject_cast<TreeWindow*>(opener.Open(Data("plain.ged"))));
    QCOMPARE(opener.Windows().size(), std::size_t{2});
    auto* batch_window = qobject_cast<BatchWindow*>(opener.Windows()[0]);
    QTRY_VERIFY(batch_window->Model());
    QCOMPARE(batch_window->Model()->rowCount(), 4);
  }

  void Summary_data() {
    QTest::addColumn<qulonglong>("rows");
    QTest::addColumn<qulonglong>("failed");
    QTest::addColumn<qulonglong>("two_digit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << 1ull << 0ull << 0ull << "1 row reckoned, none failed";
    QTest::newRow("grouped, failures, years")
        << 1234ull << 2ull << 1ull
        << "1,234 rows reckoned, 2 failed; 1 row has a year of two digits, read as 1900 to 1999";
    QTest::newRow("years of many rows")
        << 10ull << 10ull << 7ull
        << "10 rows reckoned, 10 failed; 7 rows have a year of two digits, read as 1900 to 1999";
  }
  void Summary() {
    QFETCH(qulonglong, rows);
    QFETCH(qulonglong, failed);
    QFETCH(qulonglong, two_digit);
    QFETCH(QString, expected);
    batch::Report report;
    report.rows = rows;
    report.failed = failed;
    report.two_digit_rows = two_digit;
    QCOMPARE(QString::fromStdString(BatchSummaryText(report)), expected);
  }
};

QTEST_MAIN(BatchWindowTest)
#include "batch_window_test.moc"

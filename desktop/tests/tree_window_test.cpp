// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The tree window and its parts: the report model against the library's
// rows, its sort and filter, the summary in words, the time line's marks,
// saving all or nothing, the file operands, and the window opened on a file
// or by a drop, driven through Qt's events.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/application.h"
#include "desktop/command_line.h"
#include "desktop/error_box.h"
#include "desktop/file_opener.h"
#include "desktop/file_windows.h"
#include "desktop/main_window.h"
#include "desktop/report_model.h"
#include "desktop/time_line.h"
#include "desktop/tree_files.h"
#include "desktop/tree_summary.h"
#include "desktop/tree_window.h"
#include "gedcom/report.h"

using namespace orvane;
using namespace orvane::win;

namespace {

// The folder macro must expand to a string literal, because it is joined to "/" at compile time.
// `name` is read as Latin-1, so a fixture's file name has to stay within that set.
QString Data(const char* name) {
  return QStringLiteral(ORVANE_TREE_TEST_DATA "/") + QString::fromLatin1(name);
}

// Opened without the Text flag, so line ends and the bytes of a UTF-16 tree arrive unchanged; the
// byte-for-byte comparisons of the save tests rest on that.
std::string Bytes(const QString& path) {
  QFile file(path);
  // An exception rather than QVERIFY: on failure QVERIFY returns without a value, which a function
  // returning a string cannot do.
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("no fixture " + path.toStdString());
  const QByteArray all = file.readAll();
  // The size is passed because a tree in UTF-16 holds zero bytes; built from the pointer alone,
  // the string would end at the first of them.
  return std::string(all.constData(), static_cast<std::size_t>(all.size()));
}

// The report is shared and constant, so a test can hand it to a model and still compare the
// model's cells with the same rows.
std::shared_ptr<const gedcom::Report> ReportOf(const std::string& bytes) {
  return std::make_shared<gedcom::Report>(gedcom::MakeReport(bytes));
}

// The model's cells of one row.
QStringList Cells(const ReportModel& model, int row) {
  // Reads through index() and data() with the default display role, as a view does, so the result
  // follows the current sort and filter.
  QStringList cells;
  for (int column = 0; column < model.columnCount(); ++column)
    cells << model.index(row, column).data().toString();
  return cells;
}

// "id event" of every row shown, in order.
QStringList IdEvents(const ReportModel& model) {
  // Takes columns 0 and 2 of Cells, the id and the event. One person can have several rows, so the
  // id alone would not tell which row stands where; "I2 MARR" and "I9 MARR" are the two rows of
  // one marriage.
  QStringList out;
  for (int row = 0; row < model.rowCount(); ++row)
    out << Cells(model, row)[0] + QLatin1Char(' ') + Cells(model, row)[2];
  return out;
}

}  // namespace

// Each private slot is a test that Qt Test finds by name. A slot ending in _data fills a table,
// and its partner then runs once for each row of it, with init and cleanup around every run. The
// tests share the recorder `shown_` and two process-wide settings, the error presenter and the
// path of the part that opens files.
class TreeWindowTest : public QObject {
  Q_OBJECT

  std::vector<ErrorBoxContent> shown_;
  // The presenter that init replaced; cleanup hands it back, so init and cleanup have to stay a
  // pair.
  ErrorPresenter previous_;

 private Q_SLOTS:
  // Files open through the part the build made, as the program loads it.
  void initTestCase() { SetFileWindowsPart(QStringLiteral(ORVANE_FILES_PART)); }
  // Empties the record before each run, so a test can compare the size of `shown_` with an exact
  // count. The presenter captures `this` and must not stay set once this object is gone.
  void init() {
    shown_.clear();
    previous_ = SetErrorPresenter([this](const ErrorBoxContent& c) { shown_.push_back(c); });
    QApplication::setApplicationName(QStringLiteral("orvane"));
  }
  void cleanup() {
    SetErrorPresenter(previous_);
    // DropWithoutThePartSaysSo points this setting at a part that cannot be loaded. A failed check
    // leaves a test at once, so the path is set back here and not only at that test's end;
    // otherwise the tests after it could open no file.
    SetFileWindowsPart(QStringLiteral(ORVANE_FILES_PART));
  }

  // Every row of the library's report is in the model once, cell for cell,
  // the rows with a problem first and each group in file order.
  void ModelHoldsTheLibrarysRows_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("small") << Data("small.ged");
    QTest::newRow("royal92") << Data("royal92.ged");
    QTest::newRow("utf16le") << Data("utf16le.ged");
  }
  // Compares the model with the report it was built from. The order the rows should have is worked
  // out here from the report alone, so the model is not measured by its own sorting.
  void ModelHoldsTheLibrarysRows() {
    QFETCH(QString, file);
    const auto report = ReportOf(Bytes(file));
    // Without rows the loops below would compare nothing and the test would pass.
    QVERIFY(!report->rows.empty());
    ReportModel model(report);
    QCOMPARE(static_cast<std::size_t>(model.rowCount()), report->rows.size());
    QCOMPARE(model.columnCount(), 8);
    for (int c = 0; c < 8; ++c)
      QCOMPARE(model.headerData(c, Qt::Horizontal).toString().toStdString(),
               std::string(gedcom::kColumns[static_cast<std::size_t>(c)]));
    // Two passes over the rows in file order: the first takes those whose problem text is not
    // empty, the second the rest. With problems on rows 1 and 3 of four, the list becomes 1, 3, 0,
    // 2.
    std::vector<std::size_t> first_order;
    for (const bool with_problem : {true, false})
      for (std::size_t i = 0; i < report->rows.size(); ++i)
        if (report->rows[i].problem.empty() != with_problem)
          first_order.push_back(i);
    for (int row = 0; row < model.rowCount(); ++row) {
      // ReportIndex leads from a row shown back to its place in the report. `first_order` holds
      // each index once and the row counts were found equal, so agreement on every row means that
      // none is missing or doubled.
      const std::size_t index = model.ReportIndex(row);
      QCOMPARE(index, first_order[static_cast<std::size_t>(row)]);
      const gedcom::ReportRow& expected = report->rows[index];
      const bool problem = !expected.problem.empty();
      // The mark of a problem is asked for on column 0. The background must be unset on a row
      // without a problem, not merely some plain colour, since isValid is what is compared.
      QCOMPARE(model.index(row, 0).data(ReportModel::kProblemRole).toBool(), problem);
      QCOMPARE(model.index(row, 0).data(Qt::BackgroundRole).isValid(), problem);
      const QStringList cells = Cells(model, row);
      const std::vector<std::string> want = {std::string(expected.id),
                                             std::string(expected.name),
                                             std::string(expected.event),
                                             expected.date,
                                             expected.age,
                                             expected.age_reckoned,
                                             expected.birth_estimated,
                                             expected.problem};
      // Compared cell by cell, so that a failure shows the two texts that differ.
      for (int c = 0; c < 8; ++c)
        QCOMPARE(cells[c].toStdString(), want[static_cast<std::size_t>(c)]);
    }
  }

  // Column -1 stands for no sort column and brings back the order a new model has. The sort order
  // travels as an int, and Sorts casts it back.
  void Sorts_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    const auto asc = static_cast<int>(Qt::AscendingOrder);
    const auto desc = static_cast<int>(Qt::DescendingOrder);
    QTest::newRow("first order: the problem rows, then the others")
        << -1 << asc
        << QStringList{"I1 DEAT", "I2 RESI", "I10 BIRT", "I10 OCCU", "I1 BIRT", "I2 BIRT",
                       "I2 DEAT", "I2 MARR", "I9 CENS",  "I9 RESI",  "I9 DEAT", "I9 MARR"};
    // I9 before I10 by the number's value; equal ids keep the first order.
    QTest::newRow("id, digits by value")
        << 0 << asc
        << QStringList{"I1 BIRT", "I1 DEAT", "I2 BIRT", "I2 DEAT", "I2 RESI",  "I2 MARR",
                       "I9 CENS", "I9 RESI", "I9 DEAT", "I9 MARR", "I10 BIRT", "I10 OCCU"};
    // Descending turns round the ids but not the rows within one id: I2 keeps BIRT, DEAT, RESI,
    // MARR as in the ascending case. Reversing the ascending list would instead begin with I10
    // OCCU.
    QTest::newRow("id descending, equal ids stable")
        << 0 << desc
        << QStringList{"I10 BIRT", "I10 OCCU", "I9 CENS", "I9 RESI", "I9 DEAT", "I9 MARR",
                       "I2 BIRT",  "I2 DEAT",  "I2 RESI", "I2 MARR", "I1 BIRT", "I1 DEAT"};
    // By the first day each allows (1800 is 1 JAN 1800); the two JUN 1880
    // in the first order; "Easter 1870" allows no day and goes last.
    QTest::newRow("date by the day")
        << 3 << asc
        << QStringList{"I1 DEAT", "I1 BIRT", "I10 OCCU", "I9 CENS", "I2 BIRT",  "I9 RESI",
                       "I2 MARR", "I9 MARR", "I9 DEAT",  "I2 DEAT", "I10 BIRT", "I2 RESI"};
    // Events sort by their tag as text, from RESI down to BIRT. Among equal tags a problem gives
    // no precedence: I10 BIRT has one and comes before I1 BIRT in the unsorted list, yet here it
    // is last.
    QTest::newRow("event descending")
        << 2 << desc
        << QStringList{"I2 RESI", "I9 RESI", "I10 OCCU", "I2 MARR", "I9 MARR", "I1 DEAT",
                       "I2 DEAT", "I9 DEAT", "I9 CENS",  "I1 BIRT", "I2 BIRT", "I10 BIRT"};
  }
  void Sorts() {
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    ReportModel model(ReportOf(Bytes(Data("small.ged"))));
    // Sorting by date first scrambles the rows. If the model sorted what it currently shows
    // instead of starting from a fixed order, equal keys would keep the date order and the
    // expected lists would not match.
    model.sort(3, Qt::DescendingOrder);  // a sort before leaves no trace
    model.sort(column, static_cast<Qt::SortOrder>(order));
    QCOMPARE(IdEvents(model), expected);
  }

  // The view holds its current cell as a persistent index, which stays on the same record only if
  // the model moves such indexes when it sorts. Here I2 BIRT goes from row 5 to row 6, behind two
  // rows of I10 and four of I9.
  void SortKeepsTheSelectedRow() {
    ReportModel model(ReportOf(Bytes(Data("small.ged"))));
    QTableView view;
    view.setModel(&model);
    view.setCurrentIndex(model.index(5, 2));  // I2 BIRT
    // Makes sure that row 5 is the record meant before anything moves; a changed fixture fails
    // here and not in the check after the sort.
    QCOMPARE(IdEvents(model)[5], QStringLiteral("I2 BIRT"));
    model.sort(0, Qt::DescendingOrder);
    const QModelIndex current = view.currentIndex();
    QCOMPARE(current.column(), 2);
    QCOMPARE(IdEvents(model)[current.row()], QStringLiteral("I2 BIRT"));
  }

  void Filters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");  // ProblemChoice::Rows
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected");
    const int all = static_cast<int>(ProblemChoice::Rows::kAll);
    const int any = static_cast<int>(ProblemChoice::Rows::kWithProblem);
    const int of = static_cast<int>(ProblemChoice::Rows::kOfKind);
    // A filler for the cases that choose no kind. The expected rows show that it has no effect
    // there: "rows with a problem" lists problems of several kinds although the same value is
    // passed.
    const int k0 = 0;
    QTest::newRow("no filter") << "" << all << k0
                               << QStringList{"I1 DEAT", "I2 RESI", "I10 BIRT", "I10 OCCU",
                                              "I1 BIRT", "I2 BIRT", "I2 DEAT",  "I2 MARR",
                                              "I9 CENS", "I9 RESI", "I9 DEAT",  "I9 MARR"};
    QTest::newRow("name, any case")
        << "sMITH" << all << k0
        << QStringList{"I2 RESI", "I10 BIRT", "I10 OCCU", "I2 BIRT", "I2 DEAT", "I2 MARR"};
    QTest::newRow("name beyond ASCII, any case")
        << QStringLiteral("\u00e6R\u00d8") << all << k0 << QStringList{"I1 DEAT", "I1 BIRT"};
    QTest::newRow("plain letters for accented ones")
        << "aero" << all << k0 << QStringList{"I1 DEAT", "I1 BIRT"};
    // The blanks are dropped only at the ends, and the expected rows are the same four that plain
    // "i9" gives below.
    QTest::newRow("blanks at either end left out")
        << " i9  " << all << k0 << QStringList{"I9 CENS", "I9 RESI", "I9 DEAT", "I9 MARR"};
    QTest::newRow("id") << "i9" << all << k0
                        << QStringList{"I9 CENS", "I9 RESI", "I9 DEAT", "I9 MARR"};
    QTest::newRow("problem text") << "father" << all << k0 << QStringList{"I10 BIRT"};
    QTest::newRow("a date in the problem's words")
        << "easter" << all << k0 << QStringList{"I2 RESI"};
    // I2 and I9 both have a marriage dated JUN 1880, but the date column is not searched. "easter"
    // is found only because the problem's text quotes the date.
    QTest::newRow("not the other columns") << "JUN 1880" << all << k0 << QStringList{};
    QTest::newRow("rows with a problem")
        << "" << any << k0 << QStringList{"I1 DEAT", "I2 RESI", "I10 BIRT", "I10 OCCU"};
    QTest::newRow("one kind") << "" << of
                              << static_cast<int>(gedcom::ProblemKind::kAfterMotherDeath)
                              << QStringList{"I10 BIRT"};
    // Text and kind must both hold for the same row. "anna" has rows of her own and the kind
    // occurs on another person's row, so the result is empty; joining the two by "or" would show
    // rows.
    QTest::newRow("a kind and a text, neither alone")
        << "anna" << of << static_cast<int>(gedcom::ProblemKind::kBeforeBirth) << QStringList{};
    // A kind that no row has gives an empty table; it must not fall back to showing every row.
    QTest::newRow("a kind no row has")
        << "" << of << static_cast<int>(gedcom::ProblemKind::kOver120) << QStringList{};
  }
  void Filters() {
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    ReportModel model(ReportOf(Bytes(Data("small.ged"))));
    // A filter set earlier must be replaced, not narrowed further. The "no filter" case shows this
    // most plainly: after this call it still expects all 12 rows.
    model.SetFilter(QStringLiteral("Dora"), {ProblemChoice::Rows::kWithProblem});
    model.SetFilter(
        text, {static_cast<ProblemChoice::Rows>(rows), static_cast<gedcom::ProblemKind>(kind)});
    QCOMPARE(IdEvents(model), expected);
    // A sort keeps the filter.
    model.sort(0, Qt::AscendingOrder);
    // Only the count is compared, because sorting by id changes the order that `expected` lists.
    QCOMPARE(model.rowCount(), static_cast<int>(expected.size()));
  }

  void Summary_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // The marriage is one event but gives a row to each partner, hence 11 events and 12 rows. The
    // five problems lie on four rows, since I10 BIRT has two. Counts of one also take the
    // singular: "1 birth", "1 warning".
    QTest::newRow("small")
        << Data("small.ged")
        << "4 people, 11 events, 12 rows reckoned; 1 birth estimated; 5 problems: 1 the event "
           "is before the birth, 1 death before birth, 1 born after the mother's death, 1 born "
           "more than a year after the father's death, 1 cannot read the date; 1 warning: 1 "
           "unknown tag";
    // With nothing to count, the problems shrink to "no problems" and the part about warnings is
    // left out, while the estimated births are still told as "0 births" in the plural.
    QTest::newRow("no problems, no warnings")
        << Data("plain.ged")
        << "1 person, 2 events, 2 rows reckoned; 0 births estimated; no problems";
  }
  void Summary() {
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(SummaryText(ReportOf(Bytes(file))->summary)), expected);
  }

  // The cases sit where grouping changes: 999 has no comma and 1000 the first, 1234567 needs two,
  // and 100000 has a full leading group that must not get a comma in front. Zero still gives a
  // digit.
  void GroupsDigits_data() {
    QTest::addColumn<qulonglong>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0ull << "0";
    QTest::newRow("999") << 999ull << "999";
    QTest::newRow("1000") << 1000ull << "1,000";
    QTest::newRow("1204") << 1204ull << "1,204";
    QTest::newRow("1234567") << 1234567ull << "1,234,567";
    QTest::newRow("100000") << 100000ull << "100,000";
  }
  void GroupsDigits() {
    QFETCH(qulonglong, n);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(GroupedCount(n)), expected);
  }

  // The time line of each person of the small tree: its marks in order of
  // time, with the problems where they arise.
  void TimeLineMarks_data() {
    QTest::addColumn<QString>("id");
    // The first field is the numeric value of the mark's kind, so reordering that enum changes
    // these lists. In the data 0 is a birth, 1 an estimated birth, 2 another event, 3 a death, 6 a
    // parent's death and 7 a child's birth. The third field is empty for a mark without a problem.
    QTest::addColumn<QStringList>("expected");  // "kind|label|problem"
    // The marks go by time and not by the course of a life: the death of 1800 stands before the
    // birth of 1801. A mark whose date cannot be read, such as "Easter 1870" in the next case,
    // goes last.
    QTest::newRow("death before birth")
        << "I1" << QStringList{"3|DEAT 1 JAN 1800|death before birth", "0|BIRT 6 JUN 1801|"};
    // The child's birth after the father's death comes onto his line.
    QTest::newRow("a child's problem on the father's line")
        << "I2"
        << QStringList{"0|BIRT 1 JAN 1850|", "2|MARR JUN 1880, reckoned 30y 5m 0d to 30y 5m 29d|",
                       "3|DEAT 5 MAY 1900, reckoned 50y 4m 4d|",
                       "7|a child's birth 1 JAN 1902 (Carl Smith)|born after the mother's death; "
                       "born more than a year after the father's death",
                       "2|RESI Easter 1870|cannot read the date 'Easter 1870'"};
    // Both parents' deaths, where the problems of the birth arise.
    QTest::newRow("parents' deaths")
        << "I10"
        << QStringList{"2|OCCU 1830|the event is before the birth",
                       "6|the mother's death 1 JUNE 1890 (Dora Jones)|",
                       "6|the father's death 5 MAY 1900 (Bob Smith)|",
                       "0|BIRT 1 JAN 1902|born after the mother's death; born more than a year "
                       "after the father's death"};
    // No birth: the span both estimates share, shaded; her child's birth
    // after her death.
    QTest::newRow("estimated birth")
        << "I9"
        << QStringList{"1|birth estimated|",
                       "2|CENS 6 JUN 1841, age 40y|",
                       "2|RESI 1851, age 50y|",
                       "2|MARR JUN 1880|",
                       "3|DEAT 1 JUNE 1890|",
                       "7|a child's birth 1 JAN 1902 (Carl Smith)|born after the mother's death; "
                       "born more than a year after the father's death"};
  }
  void TimeLineMarks() {
    QFETCH(QString, id);
    QFETCH(QStringList, expected);
    const auto report = ReportOf(Bytes(Data("small.ged")));
    std::size_t person = 0;
    // PersonTimeLine takes a position in the tree's list of people, not an id, so the position is
    // searched for here. The loop has no end test: an id in the table must belong to someone in
    // small.ged.
    while (report->tree.people[person].id != id.toStdString())
      ++person;
    const PersonLife life = PersonTimeLine(*report, person);
    QStringList marks;
    for (const TimeLineMark& m : life.marks)
      marks << QStringLiteral("%1|%2|%3")
                   .arg(static_cast<int>(m.kind))
                   .arg(QString::fromStdString(m.label), QString::fromStdString(m.problem));
    QCOMPARE(marks, expected);
    if (id == QLatin1String("I9")) {
      // 7 JUN 1800 to 6 JUN 1801: the later first day, the earlier last.
      const TimeLineMark& birth = life.marks.front();
      // Aged 40 on 6 JUN 1841 means born from 7 JUN 1800 to 6 JUN 1801. Aged 50 at some day of
      // 1851 allows 2 JAN 1800 to 31 DEC 1801, which contains the first span, so the census alone
      // sets the first day.
      QCOMPARE(*birth.first, gedcom::MakeDay(gedcom::Calendar::kGregorian, 1800, 6, 7)->serial);
    }
  }

  // Renders the widget into an image without showing it and looks for exact palette colours, so
  // the test depends on no particular font or layout.
  void TimeLinePaintsInAnyFont() {
    // Painting at a large font and a small width neither fails nor
    // leaves the line empty of the person's text colour.
    const auto report = ReportOf(Bytes(Data("small.ged")));
    TimeLine line;
    QFont big = line.font();
    big.setPointSize(28);
    line.setFont(big);
    line.SetPerson(PersonTimeLine(*report, 2));
    // The wanted height must grow with the font. A height fixed in pixels would fail here, and at
    // 28 points the rows of labels would run into each other.
    QVERIFY(line.sizeHint().height() > 5 * QFontMetrics(big).height());
    line.resize(300, line.sizeHint().height());
    // RGB32 has no transparency, so a pixel painted in full colour equals the palette's rgb()
    // value exactly. Blended edges of letters do not match, but one pure pixel is enough for the
    // checks below.
    QImage picture(line.size(), QImage::Format_RGB32);
    line.render(&picture);
    const QRgb text = line.palette().color(QPalette::Text).rgb();
    const QRgb mark = line.palette().color(QPalette::Highlight).rgb();
    bool has_text = false, has_mark = false;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        has_text = has_text || picture.pixel(x, y) == text;
        has_mark = has_mark || picture.pixel(x, y) == mark;
      }
    QVERIFY(has_text);
    // Holds only for a person with a problem on the line, so the index passed to SetPerson cannot
    // be exchanged for just anyone.
    QVERIFY(has_mark);  // the problem of Carl's birth
    // A label longer than the line is cut to it: nothing runs into the
    // widget's last column.
    for (int y = 0; y < picture.height(); ++y)
      QVERIFY2(picture.pixel(picture.width() - 1, y) != mark, qPrintable(QString::number(y)));
  }

  // The writer callback may deliver the content in several pieces, and the target must change only
  // when the callback has come to its end. The target already holds "old", so the first save also
  // covers replacing an existing file.
  void SavesAllOrNothing() {
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("tree.ged"));
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    for (const auto& [path, text] : {std::pair{input, "0 HEAD\n"}, std::pair{target, "old\n"}}) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(text);
    }
    // Written whole.
    SaveAllOrNothing(target, input, [](const ByteWriter& write) {
      write("a,b\n");
      write("1,2\n");
    });
    QCOMPARE(Bytes(target), std::string("a,b\n1,2\n"));
    // A failure half-way leaves the file as it was, and nothing beside it.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             SaveAllOrNothing(target, input, [](const ByteWriter& write) {
                               // Something is written before the throw, so an implementation that
                               // wrote straight into the target would leave "partial" there. The
                               // exception must also reach the caller with its own type.
                               write("partial");
                               throw std::runtime_error("disk full");
                             }));
    QCOMPARE(Bytes(target), std::string("a,b\n1,2\n"));
    // QDir sorts names by default, so out.csv comes first. A temporary file left under an ordinary
    // name would appear as a third entry.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("out.csv"), QStringLiteral("tree.ged")}));
  }

  // Each target leads to the same file on disk, but two of them are spelled differently from the
  // input's path. Comparing the paths as text would let the link and the "sub/.." form through.
  void RefusesToSaveOverTheInput_data() {
    QTest::addColumn<QString>("target");  // relative to the folder
    QTest::newRow("the tree") << "tree.ged";
    QTest::newRow("a link to it") << "link.ged";
    QTest::newRow("the tree by another path") << "sub/../tree.ged";
  }
  void RefusesToSaveOverTheInput() {
    QFETCH(QString, target);
    QTemporaryDir dir;
    // The folder has to exist, or the system could not resolve "sub/../tree.ged" to the tree.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString input = dir.filePath(QStringLiteral("tree.ged"));
    {
      QFile f(input);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("0 HEAD\n0 TRLR\n");
    }
    QFile::link(input, dir.filePath(QStringLiteral("link.ged")));
    // Set inside the callback to show that the refusal comes before the first byte is asked for,
    // not after the content was made and thrown away.
    bool wrote = false;
    try {
      SaveAllOrNothing(dir.filePath(target), input, [&](const ByteWriter& write) {
        wrote = true;
        write("x");
      });
      QFAIL("saved over the input");
    } catch (const EFileError& e) {
      // The message names the target as it was chosen, without its folder: link.ged for the link,
      // although the file behind it is tree.ged, and tree.ged for "sub/../tree.ged".
      QCOMPARE(QString::fromUtf8(e.what()),
               QStringLiteral("Cannot save %1: it is the file that was opened")
                   .arg(QFileInfo(target).fileName()));
    }
    QVERIFY(!wrote);
    QCOMPARE(Bytes(input), std::string("0 HEAD\n0 TRLR\n"));
  }

  void SaveToAFolderThatIsNone() {
    QTemporaryDir dir;
    try {
      // Neither the target's folder nor the input exists here, so the comparison of target and
      // input has to cope with missing files and still end in the same exception type.
      SaveAllOrNothing(dir.filePath(QStringLiteral("no/such/out.csv")),
                       dir.filePath(QStringLiteral("tree.ged")),
                       [](const ByteWriter& write) { write("x"); });
      QFAIL("saved into no folder");
    } catch (const EFileError& e) {
      // Only the beginning is compared; the reason after the colon is left open.
      QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot save out.csv: ")),
               e.what());
    }
  }

  // The first argument is the program's own name and is never an operand. Options are left out
  // until "--", after which even a name beginning with a dash counts as a file.
  void FileOperands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none") << QStringList{"orvane"} << QStringList{};
    QTest::newRow("one tree") << QStringList{"orvane", "family.ged"} << QStringList{"family.ged"};
    QTest::newRow("two") << QStringList{"orvane", "a.ged", "b.csv"}
                         << QStringList{"a.ged", "b.csv"};
    QTest::newRow("after --") << QStringList{"orvane", "--", "-odd.ged"} << QStringList{"-odd.ged"};
    QTest::newRow("beside an option")
        << QStringList{"orvane", "--help", "a.ged"} << QStringList{"a.ged"};
  }
  void FileOperands() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    // The qualification is needed: inside the class the plain name means this test slot, which
    // hides the function under test. KindOfFile below does the same.
    QCOMPARE(win::FileOperands(arguments), expected);
  }

  // The name alone decides, as the test creates none of these files. The suffix is compared
  // without regard to case, one in a folder's name does not count, and a name without any suffix
  // is taken for a tree.
  void KindOfFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("tree");
    QTest::newRow(".ged") << "/home/a/family.ged" << true;
    QTest::newRow(".GED") << "FAMILY.GED" << true;
    QTest::newRow("no suffix") << "family" << true;
    QTest::newRow(".csv") << "parish.csv" << false;
    QTest::newRow(".CSV") << "PARISH.CSV" << false;
    QTest::newRow(".tsv") << "parish.tsv" << false;
    QTest::newRow("csv in the folder only") << "/csv.d/family.ged" << true;
  }
  void KindOfFile() {
    QFETCH(QString, path);
    QFETCH(bool, tree);
    QCOMPARE(win::KindOfFile(path) == FileKind::kTree, tree);
  }

  // The window on a file: its title, the summary, the table, the warnings,
  // the filter as the user types, and both saves through the buttons.
  void WindowShowsTheTree() {
    // Works on a copy in a temporary folder, because the window proposes its saves beside the tree
    // and the fixtures' folder must stay as it is.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("family.ged"));
    QVERIFY(QFile::copy(Data("small.ged"), path));
    auto* window = new TreeWindow(path);
    QPointer<TreeWindow> guard(window);
    // A spy records only what is emitted after it was made, so it is set up before the window is
    // shown and the event loop runs.
    QSignalSpy reckoned(window, &TreeWindow::Reckoned);
    window->show();
    QVERIFY(reckoned.wait(20000));
    QCOMPARE(window->windowTitle(), QStringLiteral("family.ged \u2013 Orvane"));
    QVERIFY(window->summary->text().startsWith(QStringLiteral("4 people, 11 events, 12 rows")));
    QCOMPARE(window->table->accessibleName(), QStringLiteral("Report"));
    QCOMPARE(window->table->model(), window->Model());
    QCOMPARE(window->Model()->rowCount(), 12);
    QCOMPARE(window->warnings->toPlainText(),
             QStringLiteral("line 3: unknown tag FOO passed over"));
    QVERIFY(!window->progress->isVisible());
    QVERIFY(shown_.empty());
    // The first row is selected and its person on the time line.
    QCOMPARE(window->time_line->Life().name, std::string("Anna \u00c6r\u00f8 (I1)"));

    // Typing into the filter; then the kinds of problem offered.
    QTest::keyClicks(window->filter, QStringLiteral("smith"));
    // QTRY_COMPARE keeps the event loop running until the count fits, so the filter need not take
    // effect within the key press itself.
    QTRY_COMPARE(window->Model()->rowCount(), 6);
    QStringList kinds;
    for (int i = 0; i < window->problem_kind->count(); ++i)
      kinds << window->problem_kind->itemText(i);
    // Three fixed choices, then one for each kind that occurs, with its count. The counts cover
    // the whole report and not the filtered rows: "death before birth (1)" is Anna's and is
    // offered although the filter is "smith".
    QCOMPARE(kinds, (QStringList{"All rows", "Rows with a problem", "Rows without a problem",
                                 "the event is before the birth (1)", "death before birth (1)",
                                 "born after the mother's death (1)",
                                 "born more than a year after the father's death (1)",
                                 "cannot read the date (1)"}));
    // With a problem and without one: the six rows split between them.
    const auto marked = [&](bool problem) {
      // Gives the number of rows shown if all of them agree with `problem`, and -1 as soon as one
      // does not.
      const int rows = window->Model()->rowCount();
      for (int row = 0; row < rows; ++row)
        if (window->Model()->index(row, 0).data(ReportModel::kProblemRole).toBool() != problem)
          return -1;
      return rows;
    };
    window->problem_kind->setCurrentIndex(1);
    const int with_problem = marked(true);
    window->problem_kind->setCurrentIndex(2);
    const int without_problem = marked(false);
    // Checked before the sum, since -1 or 0 could hide in a total that happens to fit. For "smith"
    // the six rows are I2 RESI and both rows of I10 with a problem, and three rows of I2 without.
    QVERIFY(with_problem > 0 && without_problem > 0);
    QCOMPARE(with_problem + without_problem, 6);
    window->problem_kind->setCurrentIndex(5);
    QCOMPARE(IdEvents(*window->Model()), QStringList{"I10 BIRT"});
    // The row selected before may have been filtered away; the time line must follow to the person
    // of the one row left.
    QCOMPARE(window->time_line->Life().name, std::string("Carl Smith (I10)"));
    // A click on a header sorts.
    window->filter->clear();
    window->problem_kind->setCurrentIndex(0);
    QTRY_COMPARE(window->Model()->rowCount(), 12);
    window->table->sortByColumn(0, Qt::DescendingOrder);
    // By value 10 is above 9. Sorted as text, an I9 row would lead the descending order.
    QCOMPARE(IdEvents(*window->Model()).front(), QStringLiteral("I10 BIRT"));

    // Both saves, by the buttons, with the names proposed beside the tree:
    // the library's CSV and annotated copy, byte for byte, whatever the
    // filter and the sort.
    QStringList proposed;
    // Stands in for asking the user and accepts each proposed path. It captures `proposed` by
    // reference, so the earlier asker is put back before the first check that could leave the
    // function.
    const SavePathAsker previous =
        SetSavePathAsker([&](QWidget*, const QString&, const QString& name, const QString&) {
          proposed << name;
          return name;
        });
    QTest::mouseClick(window->save_report, Qt::LeftButton);
    QTest::mouseClick(window->save_annotated, Qt::LeftButton);
    SetSavePathAsker(previous);
    QVERIFY(shown_.empty());
    QCOMPARE(proposed, (QStringList{dir.filePath("family-report.csv"),
                                    dir.filePath("family-annotated.ged")}));
    const std::string bytes = Bytes(path);
    const gedcom::Report report = gedcom::MakeReport(bytes);
    // The expected bytes come from a report made afresh from the file. The window is still sorted
    // by id descending at this point, so a save that followed the view would differ.
    QCOMPARE(Bytes(dir.filePath("family-report.csv")), gedcom::ReportCsv(report));
    QCOMPARE(Bytes(dir.filePath("family-annotated.ged")), gedcom::AnnotatedCopy(bytes, report));
    QCOMPARE(Bytes(path), Bytes(Data("small.ged")));

    // A save onto the tree itself is refused in the error box.
    SetSavePathAsker(
        [&](QWidget*, const QString&, const QString&, const QString&) { return path; });
    QTest::mouseClick(window->save_annotated, Qt::LeftButton);
    SetSavePathAsker(previous);
    QCOMPARE(shown_.size(), std::size_t{1});
    // The box ends the sentence with a full stop that the exception's own message, as compared in
    // RefusesToSaveOverTheInput, does not have.
    QCOMPARE(shown_[0].text,
             std::string("Cannot save family.ged: it is the file that was opened."));
    QCOMPARE(Bytes(path), Bytes(Data("small.ged")));
    delete window;
  }

  // The reckoning tells how far it has come: people reckoned, never more
  // than all, never fewer than before, all of them at the end; failures
  // are the outcome's message, never an exception.
  void ReckoningReportsProgress_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("people");
    QTest::newRow("small") << Data("small.ged") << 4;
    QTest::newRow("royal92") << Data("royal92.ged") << 3010;
  }
  void ReckoningReportsProgress() {
    QFETCH(QString, file);
    QFETCH(int, people);
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    // Called directly, without a window. The callback fills `seen` with no lock, so the reports
    // must all have been made by the time the call returns.
    const TreeOutcome outcome = ReckonTreeFile(
        file, [&](std::size_t done, std::size_t all) { seen.emplace_back(done, all); });
    QVERIFY2(outcome.error.empty(), outcome.error.c_str());
    QCOMPARE(outcome.report->summary.people, static_cast<std::uint64_t>(people));
    QVERIFY(!seen.empty());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      QCOMPARE(seen[i].second, static_cast<std::size_t>(people));
      // Equal neighbours are allowed, so progress may be told twice for the same count, but it may
      // not go back or pass the total.
      QVERIFY(seen[i].first <= seen[i].second);
      if (i > 0)
        QVERIFY(seen[i].first >= seen[i - 1].first);
    }
    QCOMPARE(seen.back().first, static_cast<std::size_t>(people));
    QCOMPARE(*outcome.bytes, Bytes(file));
  }

  // A file that gives no tree: the error box, and the window closes.
  void WindowOnAFileThatIsNoTree_data() {
    QTest::addColumn<QString>("name");
    // A content of "/" is a marker that makes WindowOnAFileThatIsNoTree create a folder of that
    // name instead of a file.
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<QString>("expected");
    QTest::newRow("not GEDCOM") << "letters.ged" << QByteArray("Dear Aunt,\n")
                                << "Cannot read letters.ged: not a GEDCOM file: it does not "
                                   "begin with 0 HEAD.";
    QTest::newRow("no such file") << "gone.ged" << QByteArray()
                                  << "Cannot read gone.ged: No such file or directory.";
    QTest::newRow("a folder") << "folder.ged" << QByteArray("/")
                              << "Cannot read folder.ged: file to open is a directory.";
  }
  void WindowOnAFileThatIsNoTree() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (content == "/") {
      QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (!content.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    // A QPointer turns null when its object is deleted, which lets the test see that the window is
    // gone without touching freed memory.
    QPointer<TreeWindow> window = new TreeWindow(path);
    QSignalSpy reckoned(window.data(), &TreeWindow::Reckoned);
    window->show();
    // Reckoned is emitted for a failure as well, so the same signal tells the end of the work in
    // both cases.
    QVERIFY(reckoned.wait(20000));
    QCOMPARE(shown_.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(shown_[0].text), expected);
    QTRY_VERIFY(window.isNull());  // closed, and deleted on close
  }

  // The main window takes dropped files too, as the application makes it;
  // the tree opens beside it, and the main window stays as it was.
  void DropOnTheMainWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("family.ged"));
    QVERIFY(QFile::copy(Data("small.ged"), path));
    TApplication app(*qApp, TFormatSettings{});
    app.CreateWindows();
    TOrvaneFm* main_window = nullptr;
    // The test gets no pointer to the main window from the application, so it is picked by type
    // from the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<TOrvaneFm*>(w))
        main_window = m;
    QVERIFY(main_window);
    main_window->show();
    const QSize size = main_window->size();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main_window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main_window, &drop);
    // The search covers the whole process, so the path is compared too: it is in this test's own
    // temporary folder, and a tree window from elsewhere is not counted.
    const auto trees = [&] {
      std::vector<TreeWindow*> found;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TreeWindow*>(w); t && t->Path() == path)
          found.push_back(t);
      return found;
    };
    QCOMPARE(trees().size(), std::size_t{1});
    TreeWindow* tree = trees().front();
    // The window exists as soon as the drop was handled, but its model is null until the tree has
    // been reckoned.
    QTRY_VERIFY(tree->Model());
    QCOMPARE(tree->Model()->rowCount(), 12);
    QVERIFY(main_window->isVisible());
    QCOMPARE(main_window->size(), size);

    // On the answer box, which takes dropped text, a file still opens, and
    // the box keeps its text; dropped text goes into it as before.
    QMimeData with_text;
    // The same drag offers a file and its path as text. The file must win: otherwise the answer
    // box, which takes text itself, would insert the path.
    with_text.setUrls({QUrl::fromLocalFile(path)});
    with_text.setText(path);
    QDragEnterEvent over(QPoint(2, 2), Qt::CopyAction, &with_text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main_window->Answer, &over);
    QVERIFY(over.isAccepted());
    QDropEvent onto(QPointF(2, 2), Qt::CopyAction, &with_text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main_window->Answer, &onto);
    // The same file dropped again opens a second window; the one already open on it is not reused.
    QCOMPARE(trees().size(), std::size_t{2});
    QCOMPARE(main_window->Answer->text(), QString());
    QMimeData text;
    text.setText(QStringLiteral("Abt 1801"));
    QDragEnterEvent text_over(QPoint(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main_window->Answer, &text_over);
    QDropEvent text_onto(QPointF(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main_window->Answer, &text_onto);
    QCOMPARE(main_window->Answer->text(), QStringLiteral("Abt 1801"));
    QCOMPARE(trees().size(), std::size_t{2});
    QVERIFY(shown_.empty());
  }

  // Files dropped on a window open, each in its own window; a drag of
  // anything but local files is not taken.
  void DropOpensWindows() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.ged"));
    const QString b = dir.filePath(QStringLiteral("b.ged"));
    QVERIFY(QFile::copy(Data("small.ged"), a));
    QVERIFY(QFile::copy(Data("plain.ged"), b));
    QWidget target;
    target.resize(200, 200);
    target.show();
    FileOpener opener;
    opener.WatchDrops(&target);
    // The test never calls setAcceptDrops, so WatchDrops has to turn it on; Qt delivers no drags
    // to a widget that does not accept them.
    QVERIFY(target.acceptDrops());

    QMimeData text;
    // Text that merely looks like a file's name is no file: only local file URLs count.
    text.setText(QStringLiteral("family.ged"));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    QVERIFY(drop.isAccepted());
    const std::vector<QWidget*> windows = opener.Windows();
    QCOMPARE(windows.size(), std::size_t{2});
    QStringList titles;
    for (QWidget* w : windows) {
      auto* tree = qobject_cast<TreeWindow*>(w);
      QVERIFY(tree);
      QTRY_VERIFY(tree->Model());
      titles << tree->windowTitle();
    }
    // The windows are listed in the order of the dropped URLs.
    QCOMPARE(titles, (QStringList{QStringLiteral("a.ged \u2013 Orvane"),
                                  QStringLiteral("b.ged \u2013 Orvane")}));
    // A tree dropped on a tree window opens beside it.
    QDragEnterEvent enter_again(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton,
                                Qt::NoModifier);
    QApplication::sendEvent(windows[0], &enter_again);
    QVERIFY(enter_again.isAccepted());
    QDropEvent again(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(windows[0], &again);
    QVERIFY(again.isAccepted());
    // The drag still carries both files, so two more windows join the first two. That the opener
    // counts them shows that it watches drops on the windows it opened as well.
    QCOMPARE(opener.Windows().size(), std::size_t{4});
  }

  // Without its part the program opens no window for a dropped file: the
  // error box says which file and why, the window it was dropped on stays,
  // and once the part is there again the same drop opens the file.
  void DropWithoutThePartSaysSo_data() {
    // Three ways for the loading to fail: no file at the path, a file that is no library, and a
    // library that loads but lacks the expected entry. The last is built from no_entry_part.cpp.
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("gone/orvane-files.so")
                             << QStringLiteral("gone/orvane-files.so is missing");
    QTest::newRow("no library") << QStringLiteral("plain.ged") << QStringLiteral("plain.ged");
    QTest::newRow("no entry") << QStringLiteral(ORVANE_NO_ENTRY_PART)
                              << QStringLiteral(ORVANE_NO_ENTRY_PART);
  }
  void DropWithoutThePartSaysSo() {
    QFETCH(QString, part);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("family.ged"));
    QVERIFY(QFile::copy(Data("small.ged"), tree));
    // Relative names are placed in this run's temporary folder. Only the "no library" case then
    // puts a file there; for "missing" nothing is created.
    const QString at = QDir::isAbsolutePath(part) ? part : dir.filePath(part);
    if (part == QLatin1String("plain.ged"))
      QVERIFY(QFile::copy(Data("plain.ged"), at));
    SetFileWindowsPart(at);
    QWidget target;
    target.resize(200, 200);
    target.show();
    FileOpener opener;
    opener.WatchDrops(&target);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(tree)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    // The drag is still accepted, as the missing part only shows once a file is dropped.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    QVERIFY(opener.Windows().empty());
    QCOMPARE(shown_.size(), std::size_t{1});
    const QString text = QString::fromStdString(shown_[0].text);
    QVERIFY2(text.startsWith(QStringLiteral("Cannot open family.ged: the part of Orvane that "
                                            "shows files could not be loaded (")),
             qPrintable(text));
    // The reason is looked for with its full path, so the user can see which file is at fault; the
    // rest of the loader's wording is left open.
    QVERIFY2(text.contains(QDir::isAbsolutePath(reason) ? reason : dir.filePath(reason)),
             qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral(").")));
    QVERIFY(target.isVisible());

    // A failed load must not be remembered: with the path set right, the same opener and the same
    // data succeed, and `shown_` keeps its single entry from before.
    SetFileWindowsPart(QStringLiteral(ORVANE_FILES_PART));
    QDragEnterEvent enter_again(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton,
                                Qt::NoModifier);
    QApplication::sendEvent(&target, &enter_again);
    QDropEvent again(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &again);
    QCOMPARE(opener.Windows().size(), std::size_t{1});
    auto* window = qobject_cast<TreeWindow*>(opener.Windows()[0]);
    QVERIFY(window);
    QTRY_VERIFY(window->Model());
    QCOMPARE(shown_.size(), std::size_t{1});
  }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TreeWindowTest)
#include "tree_window_test.moc"

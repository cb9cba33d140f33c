// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The tree window on a large tree: from the window made on the file to its
// summary set and the first rows of its table painted, in-process on the
// offscreen platform. The clock starts before the window is made (so the
// file's reading, the reckoning on the worker thread and the model are in
// it) and stops once the window has been rendered with its table's first
// rows; each run checks that the table holds the report's rows and that the
// summary names the people.
//
//   tree_window_bench TREE.ged [RUNS]
//
// Then, on the window of each run, a click on the name column's heading to
// the table sorted and shown again, and a filter typed ("smi") to the table
// filtered and shown again (the pause the filter waits for after typing
// counted in).
//
// Output, in milliseconds: "first_rows_ms MEDIAN MIN MAX", "sort_ms ...",
// "filter_ms ...", then "rows N".
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "desktop/report_model.h"
#include "desktop/tree_window.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tree_window_bench TREE.ged [RUNS]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString path = QString::fromLocal8Bit(argv[1]);
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<double> ms, sort_ms, filter_ms;
  const auto since = [](std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  int rows = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    auto* window = new orvane::win::TreeWindow(path);
    window->show();
    QEventLoop loop;
    QObject::connect(window, &orvane::win::TreeWindow::Reckoned, &loop, &QEventLoop::quit);
    if (!window->Model())
      loop.exec();
    if (!window->Model()) {
      std::fprintf(stderr, "tree_window_bench: no report: %s\n",
                   window->summary->text().toLocal8Bit().constData());
      return 1;
    }
    // The whole window as the screen would show it: the summary, and the
    // table with its first rows.
    const QPixmap shown = window->grab();
    const auto stop = std::chrono::steady_clock::now();
    if (shown.isNull() || !window->summary->text().contains(QStringLiteral(" people, "))) {
      std::fprintf(stderr, "tree_window_bench: the window shows no summary\n");
      return 1;
    }
    rows = window->Model()->rowCount();
    ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());

    auto at = std::chrono::steady_clock::now();
    window->table->sortByColumn(1, Qt::AscendingOrder);
    static_cast<void>(window->table->viewport()->grab());
    sort_ms.push_back(since(at));
    at = std::chrono::steady_clock::now();
    window->filter->setText(QStringLiteral("smi"));
    // The filter follows once the typing pauses (150 ms, counted in).
    while (window->Model()->rowCount() == rows)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    static_cast<void>(window->table->viewport()->grab());
    filter_ms.push_back(since(at));
    if (window->Model()->rowCount() == 0 || window->Model()->rowCount() >= rows) {
      std::fprintf(stderr, "tree_window_bench: the filter kept %d of %d rows\n",
                   window->Model()->rowCount(), rows);
      return 1;
    }
    delete window;
  }
  for (auto [name, v] : {std::pair{"first_rows_ms", &ms}, std::pair{"sort_ms", &sort_ms},
                         std::pair{"filter_ms", &filter_ms}}) {
    std::sort(v->begin(), v->end());
    std::printf("%s %.1f %.1f %.1f\n", name, (*v)[v->size() / 2], v->front(), v->back());
  }
  std::printf("rows %d\n", rows);
  return 0;
}

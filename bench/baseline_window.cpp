// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The floor that Qt itself sets for start-up: an empty top-level window of the
// main window's outer size and place with one line edit, and nothing else.
// The start-up figures of orvane are measured against this program.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Baseline"));
  auto* edit = new QLineEdit(&window);
  edit->setGeometry(8, 144, 185, 21);
  window.resize(311, 204);
  window.move(221, 383);
  window.show();
  edit->setFocus();
  return app.exec();
}

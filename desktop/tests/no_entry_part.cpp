// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A shared library without the entry of a part of the program.
int orvane_something_else() {
  return 1;
}

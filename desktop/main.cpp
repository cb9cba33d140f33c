// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/application.h"

int main(int argc, char** argv) {
  return orvane::win::RunOrvane(argc, argv);
}

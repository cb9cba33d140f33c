#include <iostream>

#include "cli/calc_cli.h"
#include "cli/process_console.h"

int main(int argc, char** argv) {
  orvane::cli::ProcessConsole console(argc, argv);
  return orvane::cli::RunCalc(console.Arguments(), std::cout, std::cerr);
}

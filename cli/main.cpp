#include <iostream>
#include <string_view>
#include <vector>

#include "cli/calc_cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return orvane::cli::RunCalc(args, std::cout, std::cerr);
}

#include "desktop/application.h"

int main(int argc, char** argv) {
  return orvane::win::RunOrvane(argc, argv);
}

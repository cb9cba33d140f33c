#include "cli/errors.h"

#include <system_error>

namespace orvane::cli {

std::string SystemError(int error) {
  // Unlike strerror, safe from any thread.
  return std::generic_category().message(error);
}

}  // namespace orvane::cli

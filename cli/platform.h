// What the batch asks of the platform (one small file for each).
#pragma once

namespace orvane::cli {

// The number of processors this process may run on (at least 1).
unsigned AvailableCores();

// Whether the standard input is a regular file (and not a pipe or terminal).
bool StandardInputIsRegularFile();

}  // namespace orvane::cli

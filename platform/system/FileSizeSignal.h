#pragma once

namespace SystemCalls {

// A write past the file size limit (ulimit -f) raises SIGXFSZ, whose default
// ends the program without a word. Ignored, the write fails with EFBIG, which
// reaches the user as an error while the old file stays. Called once at
// program start; does nothing where the signal does not exist.
void IgnoreFileSizeSignal();

}  // namespace SystemCalls

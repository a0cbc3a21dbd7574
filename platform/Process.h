#pragma once

namespace platform {

// Sets the process up before the program's own code runs. A write beyond a
// file-size limit, or to a pipe whose reader has left, then fails with its
// error, which the caller reports, instead of ending the process with a
// signal.
void PrepareProcess();

}  // namespace platform

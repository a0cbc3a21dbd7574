#pragma once

namespace platform {

// Sets the process up as the run-time does before a program's own code
// runs. A write beyond a file-size limit then fails with its error, which
// the caller reports, instead of ending the process.
void PrepareProcess();

}  // namespace platform

/*
 * Both signals are ignored process-wide; call this once, before any file write.
 */
#include "platform/Process.h"

#include <csignal>

namespace platform {

void PrepareProcess() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform

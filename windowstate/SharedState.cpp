/*
 * Defines the shared globals; Form1 stays null until a window installs itself.
 */
#include "windowstate/SharedState.h"

windowstate::SharedWindow* Form1 = nullptr;
std::int32_t LoadedSize = 0;
std::int32_t PadCount = 0;

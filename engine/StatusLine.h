#pragma once

// The status line under the viewer, the one place where the engine writes
// it: emptied as an ECB run starts, "Finished ..." at a run's end, the count
// after a load.

#include "windowstate/SharedState.h"

#include <string>
#include <utility>

namespace engine {

inline void ShowStatus(std::string text) { Form1->Label3().SetText(std::move(text)); }
inline void ClearStatus() { Form1->Label3().Clear(); }

}  // namespace engine

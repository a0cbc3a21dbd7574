/*
 * Makes this window Form1 for its lifetime, starting LoadedSize and PadCount at zero.
 */
#include "windowstate/HeadlessWindow.h"

namespace windowstate {

HeadlessWindow::HeadlessWindow() : previous_(Form1) {
    Form1 = this;
    LoadedSize = 0;
    PadCount = 0;
}

// Hands Form1 back to whichever window it displaced.
HeadlessWindow::~HeadlessWindow() { Form1 = previous_; }

}  // namespace windowstate

#include "windowstate/HeadlessWindow.h"

HeadlessWindow::HeadlessWindow() : previous_(Form1) {
    Form1 = this;
    LoadedSize = 0;
    PadCount = 0;
}

HeadlessWindow::~HeadlessWindow() { Form1 = previous_; }

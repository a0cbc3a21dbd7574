#pragma once

// A main window without widgets, for the tests and the benchmark: it holds
// the shared controls in memory and serves as Form1 while it lives.

#include "windowstate/SharedState.h"

namespace windowstate {

class HeadlessWindow final : public SharedWindow {
public:
    // Installs itself as Form1 and starts from the program's initial state.
    HeadlessWindow();
    ~HeadlessWindow();
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    TextControl& Edit1() override { return edit1_; }
    TextControl& RichEdit1() override { return richEdit1_; }
    TextControl& Label3() override { return label3_; }
    ProgressBar& ProgressBar1() override { return progressBar1_; }

private:
    SharedWindow* previous_;
    TextValue edit1_;
    TextValue richEdit1_;
    TextValue label3_;
    ProgressBar progressBar1_;
};

}  // namespace windowstate

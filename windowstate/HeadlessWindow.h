#pragma once

// A main window without widgets, for the tests and the benchmark: it holds
// the shared controls in memory and serves as Form1 while it lives.

#include "windowstate/SharedState.h"

class HeadlessWindow final : public SharedWindow {
public:
    // Installs itself as Form1 and starts from the program's initial state.
    HeadlessWindow();
    ~HeadlessWindow();
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    windowstate::TextControl& Edit1() override { return edit1_; }
    windowstate::TextControl& RichEdit1() override { return richEdit1_; }
    windowstate::TextControl& Label3() override { return label3_; }
    windowstate::ProgressBar& ProgressBar1() override { return progressBar1_; }

private:
    SharedWindow* previous_;
    windowstate::TextValue edit1_;
    windowstate::TextValue richEdit1_;
    windowstate::TextValue label3_;
    windowstate::ProgressBar progressBar1_;
};

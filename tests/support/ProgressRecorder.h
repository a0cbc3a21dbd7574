#pragma once

#include "Controls.h"

#include <vector>

namespace testing_support {

// Attached to a progress bar, records every change of its position.
class ProgressRecorder final : public platform::ProgressBar::View {
public:
    explicit ProgressRecorder(platform::ProgressBar& bar) : bar_(bar), last_(bar.Position()) { bar_.AttachView(this); }
    ~ProgressRecorder() { bar_.AttachView(nullptr); }
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    void ProgressChanged(platform::ProgressBar& bar) override {
        if (bar.Position() != last_)
            positions.push_back(last_ = bar.Position());
    }
    void Clear() { positions.clear(); }

    std::vector<std::int32_t> positions;

private:
    platform::ProgressBar& bar_;
    std::int32_t last_;
};

}  // namespace testing_support

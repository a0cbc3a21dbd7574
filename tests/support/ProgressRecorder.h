#pragma once

#include "windowstate/ProgressBar.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace testing_support {

// Attached to a progress bar, records every change of its position.
class ProgressRecorder final : public windowstate::ProgressBar::View {
public:
    explicit ProgressRecorder(windowstate::ProgressBar& bar) : bar_(bar), last_(bar.Position()) { bar_.AttachView(this); }
    ~ProgressRecorder() { bar_.AttachView(nullptr); }
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    void ProgressChanged(windowstate::ProgressBar& bar) override {
        if (bar.Position() != last_)
            positions.push_back(last_ = bar.Position());
    }
    void Clear() { positions.clear(); }

    std::vector<std::int32_t> positions;

private:
    windowstate::ProgressBar& bar_;
    std::int32_t last_;
};

// The positions a view sees when a file transform steps the bar by 100 for
// each of `reads` block reads, from `start`, and then sets it to its maximum.
inline std::vector<std::int32_t> BlockByBlockPositions(std::int64_t reads, std::int32_t max, std::int32_t start = 0) {
    std::vector<std::int32_t> positions;
    std::int64_t position = start;
    for (std::int64_t r = 0; r < reads; ++r) {
        const std::int64_t next = std::min<std::int64_t>(position + 100, max);
        if (next != position)
            positions.push_back(static_cast<std::int32_t>(next));
        position = next;
    }
    if (position != max)
        positions.push_back(max);
    return positions;
}

}  // namespace testing_support

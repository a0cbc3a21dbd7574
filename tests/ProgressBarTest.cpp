#include "Controls.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ProgressBar;

namespace {

TEST(ProgressBar, StartsAtZeroToHundred) {
    ProgressBar bar;
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
}

TEST(ProgressBar, RefusesAMaximumBelowZeroAndKeepsTheRange) {
    ProgressBar bar;
    bar.SetMax(250);
    bar.SetPosition(120);
    try {
        bar.SetMax(-1);
        FAIL() << "a maximum of -1 was accepted";
    } catch (const platform::EInvalidOperation& error) {
        EXPECT_STREQ(error.what(), "TProgressBar property out of range");
    }
    EXPECT_EQ(bar.Max(), 250);
    EXPECT_EQ(bar.Position(), 120);
}

TEST(ProgressBar, KeepsThePositionWithinTheRange) {
    struct Case {
        std::int32_t max;
        std::int64_t set;
        std::int32_t held;
    };
    const Case cases[] = {
        {250, 300, 250}, {250, -5, 0}, {250, 0, 0}, {0, 100, 0}, {0, -1, 0},
        {0x7FFFFFFF, std::int64_t{0x7FFFFFFF} + 100, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        ProgressBar bar;
        bar.SetMax(c.max);
        bar.SetPosition(c.set);
        EXPECT_EQ(bar.Position(), c.held) << "max " << c.max << ", set " << c.set;
    }
}

TEST(ProgressBar, StepsOfHundredStopAtTheMaximum) {
    ProgressBar bar;
    bar.SetMax(250);
    bar.SetPosition(200);
    bar.SetPosition(bar.Position() + 100);
    EXPECT_EQ(bar.Position(), 250);
    bar.SetPosition(bar.Position() + 100);
    EXPECT_EQ(bar.Position(), 250);
}

TEST(ProgressBar, AMaximumBelowThePositionPullsItBack) {
    ProgressBar bar;
    bar.SetPosition(80);
    bar.SetMax(30);
    EXPECT_EQ(bar.Position(), 30);
}

// A view that draws ten steps: it asks to hear only when the tenth changes.
class TenthsView final : public ProgressBar::View {
public:
    void ProgressChanged(ProgressBar& bar) override {
        const std::int32_t max = std::max(bar.Max(), 1);
        const std::int32_t tenth = static_cast<std::int32_t>(std::int64_t{bar.Position()} * 10 / max);
        drawn.push_back(tenth);
        const std::int32_t low = static_cast<std::int32_t>((std::int64_t{tenth} * max + 9) / 10);
        const std::int32_t high = static_cast<std::int32_t>((std::int64_t{tenth + 1} * max + 9) / 10 - 1);
        bar.SetQuietBand(low, high);
    }
    std::vector<std::int32_t> drawn;
};

TEST(ProgressBar, TellsTheViewOnlyWhenWhatItDrawsChanges) {
    ProgressBar bar;
    TenthsView view;
    bar.AttachView(&view);
    bar.SetMax(1000);
    for (std::int32_t i = 0; i < 1000; ++i)
        bar.SetPosition(i);
    bar.SetPosition(bar.Max());
    const std::vector<std::int32_t> expected = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(view.drawn, expected);
    bar.AttachView(nullptr);
}

}  // namespace

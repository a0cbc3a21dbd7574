/*
 * Unit tests of windowstate::ProgressBar, the model behind the progress view. Its range runs from
 * 0 to Max, 100 by default; positions are clamped into the range, and a negative maximum is
 * refused with EInvalidOperation. An attached View hears of changes through ProgressChanged and
 * may name a quiet band with SetQuietBand, inside which further positions are not told.
 * StepPosition applies many equal steps at once and must tell the view exactly what the same
 * number of SetPosition calls would.
 */
#include "platform/Exceptions.h"
#include "windowstate/ProgressBar.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using windowstate::ProgressBar;

namespace {

TEST(ProgressBar, StartsAtZeroToHundred) {
    ProgressBar bar;
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
}

// A refused maximum must leave both the range and the position as they were.
TEST(ProgressBar, RefusesAMaximumBelowZeroAndKeepsTheRange) {
    ProgressBar bar;
    bar.SetMax(250);
    bar.SetPosition(120);
    try {
        bar.SetMax(-1);
        FAIL() << "a maximum of -1 was accepted";
    } catch (const platform::EInvalidOperation& error) {
        // The message carries no full stop; the error box adds one when shown.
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
    // Positions above Max clamp to Max and negative ones to 0; with Max 0 everything holds 0. set
    // is 64-bit, so a value past INT32_MAX clamps instead of wrapping.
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
    // 200 + 100 is 300, which clamps to 250; the next step stays at 250.
    bar.SetPosition(bar.Position() + 100);
    EXPECT_EQ(bar.Position(), 250);
    bar.SetPosition(bar.Position() + 100);
    EXPECT_EQ(bar.Position(), 250);
}

TEST(ProgressBar, AMaximumBelowThePositionPullsItBack) {
    ProgressBar bar;
    bar.SetPosition(80);
    // Lowering the maximum below position 80 pulls the position down to 30.
    bar.SetMax(30);
    EXPECT_EQ(bar.Position(), 30);
}

// A view that draws ten steps: it asks to hear only when the tenth changes.
class TenthsView final : public ProgressBar::View {
public:
    void ProgressChanged(ProgressBar& bar) override {
        // Treating an empty range as 1 avoids dividing by zero.
        const std::int32_t max = std::max(bar.Max(), 1);
        // The 64-bit product cannot overflow near INT32_MAX; e.g. max 1000 and position 357 give
        // tenth 3.
        const std::int32_t tenth = static_cast<std::int32_t>(std::int64_t{bar.Position()} * 10 / max);
        drawn.push_back(tenth);
        // low and high bound the positions sharing this tenth: for max 1000 and tenth 3, low is
        // 300 and high is 399.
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
    // Only changes of tenth reach the view: a thousand positions give a dozen notifications, the
    // last being tenth 10 at the maximum.
    const std::vector<std::int32_t> expected = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(view.drawn, expected);
    bar.AttachView(nullptr);
}

// A view that notes every time it is told, and then asks for quiet over a
// band of its choosing around (or away from) the position it drew.
class BandView final : public ProgressBar::View {
public:
    enum class Band { Width1, Width37, WholeRange, Tenths, AwayFromPosition };
    explicit BandView(Band band) : band_(band) {}

    void ProgressChanged(ProgressBar& bar) override {
        const std::int32_t p = bar.Position();
        told.push_back(p);
        // Clamps a band end to INT32_MAX so bands near the top of the range do not overflow.
        const auto upTo = [](std::int64_t high) { return static_cast<std::int32_t>(std::min<std::int64_t>(high, INT32_MAX)); };
        switch (band_) {
        case Band::Width1:
            bar.SetQuietBand(p, p);
            break;
        case Band::Width37:
            // The 37-wide block holding p; e.g. p 100 gives 100 % 37 = 26, so the band is 74 to
            // 110.
            bar.SetQuietBand(p - p % 37, upTo(std::int64_t{p} - p % 37 + 36));
            break;
        case Band::WholeRange:
            // Quiet over the whole range, so later steps inside it are never told.
            bar.SetQuietBand(0, bar.Max());
            break;
        case Band::Tenths: {
            const std::int64_t max = std::max(bar.Max(), 1);
            const std::int64_t tenth = std::int64_t{p} * 10 / max;
            bar.SetQuietBand(static_cast<std::int32_t>((tenth * max + 9) / 10),
                             static_cast<std::int32_t>(((tenth + 1) * max + 9) / 10 - 1));
            break;
        }
        case Band::AwayFromPosition:  // a band ahead of the position: every step is told
            bar.SetQuietBand(upTo(std::int64_t{p} + 150), upTo(std::int64_t{p} + 170));
            break;
        }
    }
    std::vector<std::int32_t> told;

private:
    Band band_;
};

TEST(ProgressBar, ManyStepsAtOnceTellTheViewWhatSingleStepsWould) {
    struct Case {
        std::int32_t max;
        std::int32_t start;
        std::int64_t steps;
        std::int32_t delta;
    };
    const Case cases[] = {
        {64, 0, 9, 100},         // the first block read fills the bar
        {10000, 0, 9, 100},      // every step visible, then room to spare
        {1000, 0, 126, 100},     // full after ten steps, then stays full
        {0, 0, 5, 100},          // range 0 to 0
        {1, 0, 3, 100},
        {99999, 0, 99998, 1},    // the loader's positions, byte by byte
        {99999, 3, 99998, 1},    // ... after a position left by an earlier run
        {250, 200, 4, 100},
        {7777, 7000, 2000, 1},   // runs into the maximum one by one
        {500, 20, 10, 0},        // steps that move nothing
        {0x7FFFFFFF, 0x7FFFFF00, 40, 100},
    };
    const BandView::Band bands[] = {BandView::Band::Width1, BandView::Band::Width37, BandView::Band::WholeRange,
                                    BandView::Band::Tenths, BandView::Band::AwayFromPosition};
    for (const auto band : bands) {
        for (const auto& c : cases) {
            ProgressBar single;
            ProgressBar many;
            BandView singleView(band);
            BandView manyView(band);
            // Both bars get the same setup, and the view is attached and cleared last, so only
            // notifications from the steps are compared.
            for (auto [bar, view] : {std::pair{&single, &singleView}, std::pair{&many, &manyView}}) {
                bar->SetMax(c.max);
                bar->SetPosition(c.start);
                bar->AttachView(view);
                view->told.clear();
            }
            for (std::int64_t i = 0; i < c.steps; ++i)
                single.SetPosition(std::int64_t{single.Position()} + c.delta);
            many.StepPosition(c.steps, c.delta);

            const auto where = "band " + std::to_string(static_cast<int>(band)) + ", max " + std::to_string(c.max) +
                               ", start " + std::to_string(c.start) + ", " + std::to_string(c.steps) + " steps of " +
                               std::to_string(c.delta);
            EXPECT_EQ(manyView.told, singleView.told) << where;
            EXPECT_EQ(many.Position(), single.Position()) << where;
            single.AttachView(nullptr);
            many.AttachView(nullptr);
        }
    }
}

TEST(ProgressBar, ManyStepsWithoutAView) {
    ProgressBar bar;
    bar.SetMax(1000);
    // Nine steps of 100 give 900; three more clamp at 1000; zero steps change nothing.
    bar.StepPosition(9, 100);
    EXPECT_EQ(bar.Position(), 900);
    bar.StepPosition(3, 100);
    EXPECT_EQ(bar.Position(), 1000);
    bar.StepPosition(0, 100);
    EXPECT_EQ(bar.Position(), 1000);

    bar.SetMax(0x7FFFFFFE);
    bar.SetPosition(0);
    // 2^40 steps of 100 far exceed the range and must clamp at the maximum without overflowing.
    bar.StepPosition(std::int64_t{1} << 40, 100);  // more steps than any file has blocks
    EXPECT_EQ(bar.Position(), 0x7FFFFFFE);
}

}  // namespace

#pragma once

// The progress bar's rules, independent of any widget toolkit: they live
// here alone and serve the real window and the headless one.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace windowstate {

// The progress bar's range and position. Min is always 0.
//  - SetMax below 0 is refused with "TProgressBar property out of range";
//    the range stays as it was. 0 is accepted: the range is then 0 to 0.
//  - SetPosition accepts any value and keeps the position within the range.
// A view that draws the bar is told of a change only when the position
// leaves the band of positions it says would draw the same, so stepping the
// position byte by byte or block by block costs a compare, not a redraw.
class ProgressBar {
public:
    class View {
    public:
        virtual void ProgressChanged(ProgressBar& bar) = 0;

    protected:
        ~View() = default;
    };

    static constexpr std::int32_t kMin = 0;

    std::int32_t Min() const noexcept { return kMin; }
    std::int32_t Max() const noexcept { return max_; }
    std::int32_t Position() const noexcept { return position_; }

    void SetMax(std::int32_t max);

    // Takes a 64-bit value so that "position plus 100" can never overflow.
    void SetPosition(std::int64_t position) noexcept {
        position_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(position, kMin, max_));
        if (position_ < quietLow_ || position_ > quietHigh_)
            Notify();
    }

    // The same as `steps` calls of SetPosition(Position() + delta): the view
    // is told of exactly the same positions in the same order, and the quiet
    // stretches between them cost a few divisions instead of a call each.
    void StepPosition(std::int64_t steps, std::int32_t delta) noexcept;

    // For the view: attach (or detach with nullptr), and after drawing say
    // which positions would draw exactly as the current one.
    void AttachView(View* view) noexcept;
    void SetQuietBand(std::int32_t low, std::int32_t high) noexcept {
        quietLow_ = low;
        quietHigh_ = high;
    }

private:
    void Notify() noexcept;

    std::int32_t max_ = 100;
    std::int32_t position_ = 0;
    std::int32_t quietLow_ = std::numeric_limits<std::int32_t>::min();
    std::int32_t quietHigh_ = std::numeric_limits<std::int32_t>::max();
    View* view_ = nullptr;
};

}  // namespace windowstate

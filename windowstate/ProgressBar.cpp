#include "windowstate/ProgressBar.h"

#include "platform/Exceptions.h"

namespace windowstate {

void ProgressBar::SetMax(std::int32_t max) {
    if (max < kMin)
        throw platform::EInvalidOperation("TProgressBar property out of range");
    max_ = max;
    position_ = std::min(position_, max_);
    Notify();
}

void ProgressBar::StepPosition(std::int64_t steps, std::int32_t delta) noexcept {
    if (delta < 0) {  // no caller steps backwards; keep it plain
        for (; steps > 0; --steps)
            SetPosition(std::int64_t{position_} + delta);
        return;
    }
    while (steps > 0) {
        const std::int64_t position = position_;
        // A step that finds the bar full, or moves nothing, sets the position
        // it already has: it is quiet for good when the band holds it.
        if (position == max_ || delta == 0) {
            if (position >= quietLow_ && position <= quietHigh_)
                return;
            SetPosition(position + delta);
            --steps;
            continue;
        }
        // Steps that land inside the band and below the maximum tell no one.
        std::int64_t quiet = 0;
        if (position + delta >= quietLow_) {
            const std::int64_t limit = std::min<std::int64_t>(quietHigh_, max_);
            if (limit > position)
                quiet = std::min(steps, (limit - position) / delta);
        }
        position_ = static_cast<std::int32_t>(position + quiet * delta);
        steps -= quiet;
        if (steps > 0) {
            SetPosition(std::int64_t{position_} + delta);
            --steps;
        }
    }
}

void ProgressBar::AttachView(View* view) noexcept {
    view_ = view;
    Notify();
}

void ProgressBar::Notify() noexcept {
    if (!view_) {
        SetQuietBand(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        return;
    }
    // Until the view says otherwise, every change is worth telling.
    SetQuietBand(position_, position_);
    view_->ProgressChanged(*this);
}

}  // namespace windowstate

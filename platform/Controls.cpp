/*
 * Wraps a progress bar's maximum and the view it reports to. Each change of maximum or view calls
 * Notify, which sets the quiet band and tells the view, if there is one.
 */
#include "Controls.h"

#include "Exceptions.h"

namespace platform {

void ProgressBar::SetMax(std::int32_t max) {
    // The check comes before any field changes, so a refused maximum leaves the bar as it was.
    if (max < kMin)
        throw EInvalidOperation("TProgressBar property out of range");
    max_ = max;
    // The position is pulled down to a new, lower maximum. For example, position 50 with maximum
    // 30 becomes 30.
    position_ = std::min(position_, max_);
    Notify();
}

void ProgressBar::AttachView(View* view) noexcept {
    view_ = view;
    Notify();
}

void ProgressBar::Notify() noexcept {
    // With no view, the widest band marks every position as not worth telling.
    if (!view_) {
        SetQuietBand(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        return;
    }
    // Until the view says otherwise, every change is worth telling.
    SetQuietBand(position_, position_);
    view_->ProgressChanged(*this);
}

}  // namespace platform

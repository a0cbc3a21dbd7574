/*
 * Owns a ProgressBar and acts as its view from construction until destruction. Each change of the
 * bar, and each resize, runs ProgressChanged, which turns the position into a filled pixel width
 * over the track and hands the bar the band of positions that keep that width. Only a new width
 * repaints, and paintEvent then draws segments up to it.
 */
#include "toolkit/widgets/ProgressView.h"

#include "toolkit/widgets/Panel.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace toolkit {

namespace {

constexpr int kGap = 2;

// Clamps a band bound into 32 bits: when filled equals the width, the upper bound passes Max, and
// with a Max near the int32 limit it would leave the int32 range.
std::int32_t ToPosition(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

ProgressView::ProgressView(QWidget* parent) : QWidget(parent) { bar_.AttachView(this); }

ProgressView::~ProgressView() { bar_.AttachView(nullptr); }

QRect ProgressView::Track() const { return rect().adjusted(2, 2, -2, -2); }

void ProgressView::ProgressChanged(windowstate::ProgressBar& bar) {
    const std::int64_t width = std::max(Track().width(), 0);
    const std::int64_t max = bar.Max();
    if (width == 0 || max == 0) {
        bar.SetQuietBand(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        if (filled_ != 0) {
            filled_ = 0;
            repaint();
        }
        return;
    }
    // The product is taken in 64 bits. For example, width 100, Max 1000 and position 555 give
    // filled 55 and a band of 550 to 559, since 559 still gives 55 and 560 gives 56.
    const std::int64_t filled = width * bar.Position() / max;
    // Positions p with width * p / max == filled draw the same bar.
    bar.SetQuietBand(ToPosition((filled * max + width - 1) / width),
                     ToPosition(((filled + 1) * max + width - 1) / width - 1));
    if (filled != filled_) {
        filled_ = static_cast<int>(filled);
        repaint();
    }
}

void ProgressView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ProgressChanged(bar_);
}

void ProgressView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    DrawBevel(painter, rect(), Panel::Bevel::Lowered, palette());

    const QRect track = Track();
    const int segment = std::max(track.height() * 2 / 3, 2);
    const int end = track.left() + filled_;
    const QColor fill = palette().color(QPalette::Highlight);
    for (int x = track.left(); x < end; x += segment + kGap)
        painter.fillRect(QRect(x, track.top(), std::min(segment, end - x), track.height()), fill);
}

}  // namespace toolkit

#pragma once

// The progress bar on screen: it holds the bar's range and position and
// draws them as a row of segments, without a percentage and never as a
// busy animation (a range of 0 to 0 shows an empty bar).
//
// The engine moves the position once per byte or block; the view redraws
// only when the filled width in pixels changes, at once, so the bar moves
// even while a long run keeps the window from its event loop.

#include "windowstate/ProgressBar.h"

#include <QWidget>

namespace toolkit {

class ProgressView : public QWidget, private windowstate::ProgressBar::View {
    Q_OBJECT

public:
    explicit ProgressView(QWidget* parent = nullptr);
    ~ProgressView() override;

    windowstate::ProgressBar& Bar() { return bar_; }
    const windowstate::ProgressBar& Bar() const { return bar_; }

    // The filled width in pixels that the bar shows now.
    int FilledWidth() const { return filled_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ProgressChanged(windowstate::ProgressBar& bar) override;
    QRect Track() const;

    windowstate::ProgressBar bar_;
    int filled_ = 0;
};

}  // namespace toolkit

#pragma once

// A panel: a plain container with an outer and an inner bevel, one pixel
// each, filled with one of the window colours.

#include "toolkit/widgets/Colours.h"

#include <QWidget>

class QPainter;

namespace toolkit {

class Panel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(toolkit::Panel::Bevel bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(toolkit::Panel::Bevel bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(toolkit::Colour colour READ colour WRITE setColour)

public:
    enum class Bevel { None, Lowered, Raised };
    Q_ENUM(Bevel)

    explicit Panel(QWidget* parent = nullptr);

    Bevel bevelOuter() const { return outer_; }
    Bevel bevelInner() const { return inner_; }
    Colour colour() const { return colour_; }
    void setBevelOuter(Bevel bevel);
    void setBevelInner(Bevel bevel);
    void setColour(Colour colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_ = Bevel::Raised;
    Bevel inner_ = Bevel::Lowered;
    Colour colour_ = Colour::ActiveBorder;
};

// Draws a one-pixel bevel along the inside of `rect`.
void DrawBevel(QPainter& painter, const QRect& rect, Panel::Bevel bevel, const QPalette& palette);

}  // namespace toolkit

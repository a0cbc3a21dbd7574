#pragma once

// Controls that show a caption and size themselves to it: the static text
// (a bordered box with its own background) and the label (bare text on its
// parent's colour).

#include "toolkit/widgets/Colours.h"

#include <QWidget>

namespace toolkit {

class Label : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit Label(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Pixels between the edge and the text, on every side.
    virtual int Border() const { return 0; }
    void FitToCaption();

private:
    QString text_;
};

class StaticText : public Label {
    Q_OBJECT
    Q_PROPERTY(toolkit::StaticText::BorderKind borderKind READ borderKind WRITE setBorderKind)
    Q_PROPERTY(toolkit::Colour colour READ colour WRITE setColour)

public:
    enum class BorderKind { Flat, Soft };
    Q_ENUM(BorderKind)

    explicit StaticText(QWidget* parent = nullptr);

    BorderKind borderKind() const { return borderKind_; }
    void setBorderKind(BorderKind kind);
    Colour colour() const { return colour_; }
    void setColour(Colour colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    int Border() const override { return 2; }

private:
    BorderKind borderKind_ = BorderKind::Flat;
    Colour colour_ = Colour::Cream;
};

}  // namespace toolkit

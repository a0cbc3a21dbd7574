#pragma once

// An image: draws its picture unstretched from its top-left corner, at the
// icon size a picture is shown in, and reports clicks.

#include <QIcon>
#include <QWidget>

namespace toolkit {

class Image : public QWidget {
    Q_OBJECT

public:
    static constexpr int kIconSize = 32;

    explicit Image(QWidget* parent = nullptr);

    const QIcon& picture() const { return picture_; }
    void setPicture(const QIcon& picture);

Q_SIGNALS:
    // A press and release of the left button, both on the image. The second
    // press of a double-click is no click: its release sends nothing.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QIcon picture_;
    bool pressed_ = false;
};

}  // namespace toolkit

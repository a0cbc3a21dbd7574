#include "toolkit/widgets/Image.h"

#include <QMouseEvent>
#include <QPainter>

namespace toolkit {

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPicture(const QIcon& picture) {
    picture_ = picture;
    update();
}

void Image::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    picture_.paint(&painter, QRect(0, 0, kIconSize, kIconSize), Qt::AlignLeft | Qt::AlignTop);
}

void Image::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void Image::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's default treats it as one more press, which would make the
    // release that follows a second click.
    pressed_ = false;
    event->accept();
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        Q_EMIT clicked();
}

}  // namespace toolkit

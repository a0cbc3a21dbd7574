#pragma once

// The viewer: a read-only text of 8-bit characters, each byte shown as the
// Latin-1 character of the same code, lines wrapped at the viewer's width,
// scroll bars only when the text needs them.

#include "Controls.h"

#include <QPlainTextEdit>

namespace platform::qt {

class Viewer : public QPlainTextEdit, public TextControl {
    Q_OBJECT

public:
    explicit Viewer(QWidget* parent = nullptr);

    std::string Text() const override { return text_; }
    void SetText(std::string text) override;

private:
    std::string text_;
};

}  // namespace platform::qt

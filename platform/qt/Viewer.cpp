#include "Viewer.h"

#include "Texts.h"

namespace platform::qt {

Viewer::Viewer(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab moves on to the next control, as it does from the other fields.
    setTabChangesFocus(true);
}

void Viewer::SetText(std::string text) {
    if (text == text_)
        return;
    setPlainText(FromLatin1(text));
    text_ = std::move(text);
}

}  // namespace platform::qt

/*
 * Edit caps its length; FileNameText keeps the bytes it was given with their decoded form.
 */
#include "toolkit/widgets/Edit.h"

#include "toolkit/widgets/Texts.h"

namespace toolkit {

namespace {

constexpr int kLongestText = 32767;

}  // namespace

Edit::Edit(QWidget* parent) : QLineEdit(parent) { setMaxLength(kLongestText); }

std::string FileNameText::Text() const {
    const QString current = edit_.text();
    // While the edit still shows the decoded form, the bytes come back exactly, even where
    // decoding lost some.
    if (current == shown_)
        return bytes_;
    return EncodeFileName(current);
}

void FileNameText::SetText(std::string text) {
    QString shown = DecodeFileName(text);
    if (shown != edit_.text())
        edit_.setText(shown);
    shown_ = std::move(shown);
    bytes_ = std::move(text);
}

}  // namespace toolkit

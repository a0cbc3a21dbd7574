#pragma once

// One-line edits, and the adapters through which the engine and the
// handlers read and write 8-bit texts in controls.

#include "toolkit/widgets/Texts.h"
#include "windowstate/TextControl.h"

#include <QLineEdit>
#include <QString>

namespace toolkit {

// An edit of at most 32,767 characters, Qt's usual limit for one line. No
// key or path comes near it, and it keeps a pasted text of megabytes from
// making each repaint of a masked field lay all of it out.
class Edit : public QLineEdit {
    Q_OBJECT

public:
    explicit Edit(QWidget* parent = nullptr);
};

// A file name in an edit. Names are bytes; the edit shows them decoded as
// the system decodes file names. A name the edit cannot show exactly is
// still read back byte for byte as long as nobody changed the field.
class FileNameText final : public windowstate::TextControl {
public:
    explicit FileNameText(QLineEdit& edit) : edit_(edit) {}

    std::string Text() const override;
    void SetText(std::string text) override;

private:
    QLineEdit& edit_;
    std::string bytes_;
    QString shown_;
};

// A caption of 8-bit characters, one character per byte (Latin-1).
template <class Widget>
class CaptionText final : public windowstate::TextControl {
public:
    explicit CaptionText(Widget& widget) : widget_(widget) {}

    std::string Text() const override { return ToLatin1(widget_.text()); }
    void SetText(std::string text) override { widget_.setText(FromLatin1(text)); }

private:
    Widget& widget_;
};

}  // namespace toolkit

#pragma once

// A control that shows one text of 8-bit characters: an edit, a label, the
// viewer. The engine reads and replaces such texts whole.

#include <string>
#include <utility>

namespace windowstate {

class TextControl {
public:
    virtual ~TextControl() = default;
    virtual std::string Text() const = 0;
    // Replaces the whole text; writing the text already shown changes nothing.
    virtual void SetText(std::string text) = 0;
    void Clear() { SetText(std::string()); }
};

// A text held in memory, for a window without widgets.
class TextValue final : public TextControl {
public:
    std::string Text() const override { return text_; }
    void SetText(std::string text) override { text_ = std::move(text); }

private:
    std::string text_;
};

}  // namespace windowstate

#pragma once

// What the program asks of the desktop: message boxes, file dialogs and the
// opener of documents. Everything goes through one replaceable Desktop, so
// tests can answer the boxes and dialogs and see what was asked.

#include <optional>
#include <string>

namespace toolkit {

enum class MessageKind { Information, Confirmation, Error };

struct MessageRequest {
    MessageKind kind;
    std::string caption;
    std::string text;

    bool operator==(const MessageRequest&) const = default;
};

enum class FileDialogKind { Open, Save };

class Desktop {
public:
    virtual ~Desktop() = default;

    // Shows a modal box; true when the user answered OK or Yes.
    virtual bool ShowMessage(const MessageRequest& request) = 0;

    // Shows a modal file dialog offering `offered`; the confirmed full path,
    // or nothing when the user cancelled.
    virtual std::optional<std::string> ChooseFile(FileDialogKind kind, const std::string& offered) = 0;

    // Asks the desktop's default program to open a file; the result is not
    // reported.
    virtual void OpenDocument(const std::string& fileName) = 0;
};

// The desktop in use: the real one unless a DesktopOverride lives.
Desktop& CurrentDesktop();

class DesktopOverride {
public:
    explicit DesktopOverride(Desktop& desktop);
    ~DesktopOverride();
    DesktopOverride(const DesktopOverride&) = delete;
    DesktopOverride& operator=(const DesktopOverride&) = delete;

private:
    Desktop* previous_;
};

// The two kinds of question box. Information: caption "Information", one OK.
// Confirmation: caption "Confirm", Yes and No; true only for Yes.
void ShowInformation(const std::string& text);
bool AskConfirmation(const std::string& text);

// Opens a file, named relative to the current folder, with the desktop's
// default program; failures are ignored.
void OpenWithDefaultProgram(const std::string& fileName);

// An open or save dialog with every setting at its default. It keeps the name
// confirmed in its last run and offers it again; a cancelled run keeps it.
class FileDialog {
public:
    explicit FileDialog(FileDialogKind kind) : kind_(kind) {}

    // True when the user confirmed a name, which FileName() then holds.
    bool Execute();
    const std::string& FileName() const { return fileName_; }

private:
    FileDialogKind kind_;
    std::string fileName_;
};

}  // namespace toolkit

#pragma once

// The real desktop: Qt message boxes and file dialogs, and the desktop's
// default opener.

#include "toolkit/shell/Desktop.h"

class QWidget;

namespace toolkit {

class QtDesktop final : public Desktop {
public:
    bool ShowMessage(const MessageRequest& request) override;
    std::optional<std::string> ChooseFile(FileDialogKind kind, const std::string& offered) override;
    void OpenDocument(const std::string& fileName) override;
};

// Moves a window, about to be shown, to the middle of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace toolkit

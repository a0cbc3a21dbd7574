/*
 * Routes message boxes, file dialogs and document requests to one desktop: the innermost living
 * DesktopOverride, else a QtDesktop built on first need.
 */
#include "toolkit/shell/Desktop.h"

#include "toolkit/shell/QtDesktop.h"

namespace toolkit {

namespace {

// Each DesktopOverride saves this value and restores it on destruction, so nested overrides must
// end in reverse order.
Desktop* overridden = nullptr;

}  // namespace

Desktop& CurrentDesktop() {
    if (overridden)
        return *overridden;
    static QtDesktop real;
    return real;
}

DesktopOverride::DesktopOverride(Desktop& desktop) : previous_(overridden) { overridden = &desktop; }

DesktopOverride::~DesktopOverride() { overridden = previous_; }

void ShowInformation(const std::string& text) {
    CurrentDesktop().ShowMessage({MessageKind::Information, "Information", text});
}

bool AskConfirmation(const std::string& text) {
    return CurrentDesktop().ShowMessage({MessageKind::Confirmation, "Confirm", text});
}

void OpenWithDefaultProgram(const std::string& fileName) { CurrentDesktop().OpenDocument(fileName); }

bool FileDialog::Execute() {
    auto chosen = CurrentDesktop().ChooseFile(kind_, fileName_);
    // A cancel keeps the last confirmed name.
    if (!chosen)
        return false;
    fileName_ = std::move(*chosen);
    return true;
}

}  // namespace toolkit

/*
 * Builds the error box's title and text, and shows an exception in it through the current desktop.
 * The title comes from the running program's file name, and the text comes from the exception's
 * message.
 */
#include "toolkit/shell/ErrorBox.h"

#include "toolkit/shell/Desktop.h"
#include "toolkit/widgets/Texts.h"

#include <QCoreApplication>

#include <cctype>
#include <new>

namespace toolkit {

std::string TitleFromProgramFile(std::string_view path) {
    const auto slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Example: "/usr/bin/ViewText.bin" gives "ViewText", and the loop below makes it "Viewtext".
    // With no full stop, the whole name is kept.
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (std::size_t i = 1; i < title.size(); ++i)
        title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    return title;
}

std::string ApplicationTitle() {
    return TitleFromProgramFile(EncodeFileName(QCoreApplication::applicationFilePath()));
}

std::string ErrorBoxText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

void ShowException(const std::exception& error) {
    // A bad_alloc's own what() text is replaced by a fixed message.
    const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
    std::string message = outOfMemory ? "Out of memory" : error.what();
    CurrentDesktop().ShowMessage({MessageKind::Error, ApplicationTitle(), ErrorBoxText(std::move(message))});
}

}  // namespace toolkit

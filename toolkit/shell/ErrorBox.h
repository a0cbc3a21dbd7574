#pragma once

// The application's error box, and the boundary every event handler runs
// behind: an error that escapes a handler ends that handler and is shown in
// the error box; the program goes on. No exception ever reaches Qt's loop.

#include <exception>
#include <string>
#include <string_view>

#include <QObject>

namespace toolkit {

// The application's title, from the program file's name: no folder, nothing
// from the first full stop on, every character after the first in lower case.
std::string TitleFromProgramFile(std::string_view path);

// The title of this running program.
std::string ApplicationTitle();

// The error box's text: the message, with a full stop added when it is not
// empty and its last character's code is above that of the full stop.
std::string ErrorBoxText(std::string message);

// Shows the error box for an error that ended a handler.
void ShowException(const std::exception& error);

template <class Handler>
void RunHandler(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

// Connects a signal to an event handler of a form, behind the boundary. The
// handler gets the control that sent the signal as its Sender argument.
template <class Sender, class Signal, class Form>
void Bind(Sender* sender, Signal signal, Form* form, void (Form::*handler)(QObject*)) {
    QObject::connect(sender, signal, form, [sender, form, handler] { RunHandler([&] { (form->*handler)(sender); }); });
}

}  // namespace toolkit

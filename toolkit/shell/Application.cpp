#include "toolkit/shell/Application.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace toolkit {

Application::Application() {
    // The loop ends with the main window, not with the last window shown.
    QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application() {
    // Windows go in the reverse order of their creation, the main one last.
    while (!forms_.empty())
        forms_.pop_back();
}

void Application::Adopt(std::unique_ptr<QWidget> form) {
    if (forms_.empty())
        form->installEventFilter(this);
    forms_.push_back(std::move(form));
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    // The main window has no close handler of its own, so a close request
    // always closes it, and that ends the program.
    if (watched == MainForm() && event->type() == QEvent::Close)
        Terminate();
    return QObject::eventFilter(watched, event);
}

void Application::ShowMainForm() {
    if (QWidget* main = MainForm())
        main->show();
}

void Application::Run() {
    ShowMainForm();
    if (terminated_)
        return;
    running_ = true;
    QApplication::exec();
    running_ = false;
}

void Application::Terminate() {
    terminated_ = true;
    if (running_)
        QApplication::exit(0);
}

}  // namespace toolkit

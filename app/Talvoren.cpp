// The program's main block: the application, the main window, the hidden
// About box, then the event loop until the main window closes.

#include "Application.h"
#include "Pictures.h"
#include "UnitAbout.h"
#include "UnitInterface.h"

#include <QApplication>

#include <csignal>

int main(int, char** argv) {
    // A file-size limit then fails the write, which the error box reports,
    // instead of ending the program in the middle of a run.
    std::signal(SIGXFSZ, SIG_IGN);

    // The command line is not read: Qt sees the program's name alone.
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    QApplication::setWindowIcon(pictures::Program());

    platform::qt::Application Application;
    Application.Initialize();
    Application.CreateForm<TForm1>();
    Application.CreateForm<TAboutBox>();
    Application.Run();
    return 0;
}

// The program's main block: the application, the main window, the hidden
// About box, then the event loop until the main window closes.

#include "platform/Process.h"
#include "toolkit/shell/Application.h"
#include "ui/Pictures.h"
#include "ui/UnitAbout.h"
#include "ui/UnitInterface.h"

#include <QApplication>

int main(int, char** argv) {
    platform::PrepareProcess();

    // The command line is not read: Qt sees the program's name alone.
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    QApplication::setWindowIcon(pictures::IconOf(pictures::Icon::Program));

    toolkit::Application Application;
    Application.Initialize();
    Application.CreateForm<TForm1>();
    Application.CreateForm<TAboutBox>();
    Application.Run();
    return 0;
}

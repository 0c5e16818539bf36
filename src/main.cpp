/*
 * Starts the Qt application, names it and gives it the Fusion style, then shows the window through
 * Startup, ties it to the desktop session and runs the event loop.
 */
#include "window/endofsession.h"
#include "window/form1.h"
#include "window/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fichora"));
    QApplication::setDesktopFileName(QStringLiteral("org.fichora.Fichora"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    Form1 window;
    if (!Startup(window))
        return 1;
    EndWithSession(window);
    return application.exec();
}

#include "app/connectevents.h"
#include "features/startup.h"
#include "platform/sessionend.h"
#include "window/form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fichora"));
    QApplication::setDesktopFileName(QStringLiteral("fichora"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    Form1 window;
    ConnectEvents(window);
    if (!Startup(window))
        return 1;
    Platform::CloseOnSessionEnd(&window);
    return application.exec();
}

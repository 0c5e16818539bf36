// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/connectevents.h"
#include "features/endofsession.h"
#include "features/startup.h"
#include "platform/translations.h"
#include "window/form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // This is answered before QApplication is made, so --help and --version work where no display
    // can be opened.
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv))
        return *answered;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fichora"));
    QApplication::setDesktopFileName(QStringLiteral("org.fichora.Fichora"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    Platform::LoadQtTranslations();
    Form1 window;
    // The window is wired after it is built and before Startup runs, as connectevents.h asks.
    ConnectEvents(window);
    // If Startup fails, the program ends with status 1 and the event loop never runs.
    if (!Startup(window))
        return 1;
    EndWithSession(window);
    return application.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The program as main() runs it, with one command started at once and the
// stop request sent to itself as soon as that command's dialog is open.
// Usage: sessionendhelper COMMAND, in a register folder. COMMAND is one of
// "entre-commandes", "ouvrir", "imprimer", "nom-refuse", "editeur-absent".

#include "app/connectevents.h"
#include "features/endofsession.h"
#include "features/startup.h"
#include "platform/dialogs.h"
#include "window/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    alarm(20);  // a program that hangs fails the test rather than holding it
    Form1 window;
    ConnectEvents(window);
    if (!Startup(window))
        return 1;
    EndWithSession(window);
    window.Text[1]->setText(QStringLiteral("tapé avant la fin"));

    QTimer::singleShot(0, &window, [&] {
        if (command == QStringLiteral("ouvrir")) {
            window.OpenFile->click();
        } else if (command == QStringLiteral("imprimer")) {
            window.Impr->click();
        } else if (command == QStringLiteral("nom-refuse")) {
            Platform::AnswerNextOpenDialog(QStringLiteral("/tmp/photo\u4e2d.jpg"));
            window.OpenFile->click();
        } else if (command == QStringLiteral("editeur-absent")) {
            const QByteArray empty = QDir::currentPath().toLocal8Bit() + "/vide";
            for (const char *name : {"PATH", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
                qputenv(name, empty);
            window.CfgEdt->trigger();
        }
    });
    bool sent = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool inDialog = QApplication::activeModalWidget() != nullptr;
        if (!sent && (inDialog || command == QStringLiteral("entre-commandes"))) {
            sent = true;
            ::kill(::getpid(), SIGTERM);
        }
    });
    watch.start(50);
    return application.exec();
}

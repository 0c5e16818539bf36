// SPDX-License-Identifier: GPL-3.0-or-later
// The window, offscreen, on the register in the current folder: stores each
// text given into field 1 of card 1 by the refresh button, says « fait N »
// on standard output once the store has returned, then waits, window open,
// for the power to be cut under it.
// Usage: windowstore [--photo FILE] TEXT... [--fin] (a TEXT of --annuler
// undoes the last command instead); with --fin it closes
// the window instead of waiting. --photo first adds FILE to card 1 with the
// "..." button (copied into PHOTOS/ when it lies elsewhere) and says
// « photo faite ».

#include "app/connectevents.h"
#include "features/startup.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "window/form1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "register/fileerror.h"
#include "register/history.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Platform::RecordInsteadOfShowing(true);
    alarm(60);  // a window nobody ends fails the test rather than holding it
    Form1 window;
    ConnectEvents(window);
    if (!Startup(window))
        return 1;
    QPushButton *refresh = window.findChild<QPushButton *>(QStringLiteral("Rafrais"));
    const bool close = argc > 1 && qstrcmp(argv[argc - 1], "--fin") == 0;
    int first = 1;
    if (argc > 2 && qstrcmp(argv[1], "--photo") == 0) {
        Platform::AnswerNextOpenDialog(QString::fromLocal8Bit(argv[2]));
        window.OpenFile->click();
        if (window.Ended || !Platform::RecordedMessages().isEmpty())
            return 1;
        std::printf("photo faite\n");
        std::fflush(stdout);
        first = 3;
    }
    for (int i = first; i < argc - (close ? 1 : 0); ++i) {
        // --annuler among the texts: « Annuler », durable when it returns.
        if (qstrcmp(argv[i], "--annuler") == 0) {
            try {
                UndoCommand(window.Files);
                FlushDataFiles(window.Files);
            } catch (const FileError &) {
                return 1;
            }
            std::printf("fait %d\n", i - first + 1);
            std::fflush(stdout);
            continue;
        }
        window.Text[1]->setText(QString::fromLocal8Bit(argv[i]));
        refresh->click();
        if (window.Ended || !Platform::RecordedMessages().isEmpty())
            return 1;
        std::printf("fait %d\n", i - first + 1);
        std::fflush(stdout);
    }
    if (close) {
        window.close();
        return window.Ended ? 1 : 0;
    }
    pause();
    return 0;
}

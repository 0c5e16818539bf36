// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/endofsession.h"

#include "platform/messages.h"
#include "platform/sessionend.h"
#include "services/handlers.h"
#include "window/form1.h"
#include "features/recordview.h"

#include <QApplication>

// The lambda keeps a reference to the window, so the window must outlive this registration.
void EndWithSession(Form1 &window)
{
    Platform::CloseOnSessionEnd(&window, [&window] { EndOfSession(window); });
}

void EndOfSession(Form1 &window)
{
    // No handler running and no modal dialog open means the program is between commands, so the
    // usual close path runs.
    if (window.HandlerDepth == 0 && !QApplication::activeModalWidget()) {
        window.close();
        return;
    }
    // Returning into the dialog would let the command go on over closed files.
    if (!window.Ended && !window.ShutDown) {
        // ShutDown is set before storing, so a second request that arrives during the store skips
        // straight to EndProcess.
        window.ShutDown = true;
        if (window.Files.DataFd >= 0) {
            try {
                StoreRecord(window);
                FlushDataFiles(window.Files);
            } catch (const FileError &error) {
                // After a write failure the process is not ended here; EndProgram takes over with
                // the message.
                EndProgram(window, error.Message);
                return;
            }
        }
        CloseDataFiles(window.Files);
    }
    // 1 when the program had already failed, 0 otherwise.
    Platform::EndProcess(window.Ended ? 1 : 0);
}

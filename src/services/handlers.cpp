// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/handlers.h"

#include "platform/messages.h"
#include "register/datafiles.h"

#include <QCheckBox>
#include <QScrollBar>

namespace {

void RethrowPending(Form1 &window)
{
    if (!window.PendingError)
        return;
    const FileError error = *window.PendingError;
    window.PendingError.reset();
    throw error;
}

} // namespace

void SetFromProgram(Form1 &window, QCheckBox *box, bool checked)
{
    box->setChecked(checked);
    RethrowPending(window);
}

void SetFromProgram(Form1 &window, QScrollBar *bar, int value)
{
    bar->setValue(value);
    RethrowPending(window);
}

void FinishOutermostHandler(Form1 &window)
{
    if (window.Ended)
        return;
    if (window.PendingError) {
        const QString message = window.PendingError->Message;
        window.PendingError.reset();
        EndProgram(window, message);
        return;
    }
    try {
        FlushDataFiles(window.Files);
    } catch (const FileError &error) {
        EndProgram(window, error.Message);
    }
}

void EndProgram(Form1 &window, const QString &message)
{
    if (window.Ended)
        return;
    window.Ended = true;
    DiscardDataWrites(window.Files);
    CloseDataFiles(window.Files);
    Platform::ShowError(&window, message);
    Platform::EndProcess(1);
}

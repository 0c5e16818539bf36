// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messages.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace Platform {

namespace {
// Read first by every function below; while it is set, each one keeps what it would have shown,
// sounded or ended instead of doing it.
bool Recording = false;
}

void RecordInsteadOfShowing(bool record)
{
    Recording = record;
    // Switching either way empties the messages and sets the exit code back to -1 and the beeps to
    // 0, so a test never sees what an earlier one left.
    RecordedMessages().clear();
    RecordedExitCode() = -1;
    RecordedBeeps() = 0;
}

bool IsRecording()
{
    return Recording;
}

QStringList &RecordedMessages()
{
    // A function-local static is built on its first call, so tests can read and clear it before
    // anything was recorded.
    static QStringList messages;
    return messages;
}

int &RecordedExitCode()
{
    static int code = -1;
    return code;
}

int &RecordedBeeps()
{
    static int beeps = 0;
    return beeps;
}

void ShowError(QWidget *parent, const QString &message)
{
    if (Recording) {
        RecordedMessages().append(message);
        return;
    }
    // An error also goes to standard error, so it is seen when no window can show it;
    // ShowInformation only shows its box.
    std::fprintf(stderr, "Fichora : %s\n", message.toLocal8Bit().constData());
    QMessageBox::critical(parent, QStringLiteral("Fichora"), message);
}

void ShowInformation(QWidget *parent, const QString &message)
{
    if (Recording) {
        RecordedMessages().append(message);
        return;
    }
    QMessageBox::information(parent, QStringLiteral("Fichora"), message);
}

void Beep()
{
    if (Recording) {
        ++RecordedBeeps();
        return;
    }
    QApplication::beep();
}

void EndProcess(int exitCode)
{
    if (Recording) {
        RecordedExitCode() = exitCode;
        return;
    }
    // std::_Exit skips flushing the C streams, so the line ShowError wrote to standard error would
    // otherwise be lost.
    std::fflush(nullptr);
    // The data files are already closed and every write went straight to them:
    // nothing is left to save, and no further handling may run.
    std::_Exit(exitCode);
}

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Messages to the user, the beep and the end of the program. Tests switch to recording:
// the messages are kept instead of shown, and ending the program is noted
// instead of done, so that a test can answer for the user.
namespace Platform {

void ShowError(QWidget *parent, const QString &message);
// A word to the user where nothing went wrong; recorded as ShowError is.
void ShowInformation(QWidget *parent, const QString &message);
void EndProcess(int exitCode);
// The system's short beep.
void Beep();

void RecordInsteadOfShowing(bool record);
bool IsRecording();
// What would have been shown, oldest first; and the exit code, -1 if none.
QStringList &RecordedMessages();
int &RecordedExitCode();
// How many beeps would have sounded.
int &RecordedBeeps();

} // namespace Platform

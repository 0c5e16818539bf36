// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The text editor the configuration file is opened in: the session's own, as
// a text file whatever its content looks like, started as a program of its own
// that the caller does not wait for.
namespace Platform {

struct StartedProgram
{
    QString Program;
    QStringList Arguments;
};

// The file's path is one argument, blanks and all, and no shell reads it.
// The programs of EditorCandidates are tried in turn; one that cannot start,
// or ends with an error within a second, gives way to the next. False when
// none is left.
bool StartTextEditor(const QString &path);

// The programs that may open `path` as a text file in a session of
// `environment`, in the order they are tried:
// 1. the desktop's own opener (KDE's is told the file is text; GNOME's and
//    Xfce's type a file by its name and its first bytes as text/plain does);
// 2. the applications for text/plain under the XDG rules, less those that
//    need a terminal or are spreadsheets, word processors or web browsers;
// 3. well-known graphical text editors found in PATH.
QList<StartedProgram> EditorCandidates(const QString &path, const QProcessEnvironment &environment);

// While messages are recorded (RecordInsteadOfShowing), the first candidate is
// recorded instead of started; a test can have the next start fail.
QList<StartedProgram> &RecordedStarts();
void FailNextStart();
// Tests: really start the editor even while messages are recorded.
void StartEditorsWhileRecording(bool start);
// Tests: really start `program` in place of the editor, with the same
// arguments, so that what reaches a program can be seen. Empty to stop.
void UseProgramAsEditor(const QString &program);

} // namespace Platform

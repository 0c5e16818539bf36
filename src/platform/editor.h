#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The text editor the configuration file is opened in: the platform's own,
// started as a program of its own that the caller does not wait for.
namespace Platform {

// The file's path is one argument, blanks and all. False when the editor could
// not be started.
bool StartTextEditor(const QString &path);

// While messages are recorded (RecordInsteadOfShowing), starts are recorded
// instead of made; a test can have the next start fail.
struct StartedProgram
{
    QString Program;
    QStringList Arguments;
};
QList<StartedProgram> &RecordedStarts();
void FailNextStart();
// Tests: really start `program` in place of the editor, with the same
// arguments, so that what reaches a program can be seen. Empty to stop.
void UseProgramAsEditor(const QString &program);

} // namespace Platform

#include "platform/editor.h"

#include "platform/messages.h"
#include "platform/testhooks.h"

#include <QProcess>

namespace Platform {

namespace {

bool &NextStartFails()
{
    static bool fails = false;
    return fails;
}

QString &ProgramInPlaceOfEditor()
{
    static QString program;
    return program;
}

// Never through a shell: a path with blanks or quotes stays one argument.
StartedProgram EditorFor(const QString &path)
{
    if (!ProgramInPlaceOfEditor().isEmpty())
        return {ProgramInPlaceOfEditor(), {path}};
#if defined(Q_OS_WIN)
    return {QStringLiteral("notepad.exe"), {path}};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("open"), {QStringLiteral("-t"), path}};
#else
    return {QStringLiteral("xdg-open"), {path}};
#endif
}

} // namespace

bool StartTextEditor(const QString &path)
{
    const StartedProgram editor = EditorFor(path);
    if (NextStartFails()) {
        NextStartFails() = false;
        return false;
    }
    if (IsRecording() && ProgramInPlaceOfEditor().isEmpty()) {
        RecordedStarts().append(editor);
        return true;
    }
    return QProcess::startDetached(editor.Program, editor.Arguments);
}

QList<StartedProgram> &RecordedStarts()
{
    static QList<StartedProgram> starts;
    return starts;
}

void UseProgramAsEditor(const QString &program)
{
    ProgramInPlaceOfEditor() = program;
}

void FailNextStart()
{
    NextStartFails() = true;
}

} // namespace Platform

namespace Platform {

void ResetEditorHooks()
{
    NextStartFails() = false;
    ProgramInPlaceOfEditor().clear();
    RecordedStarts().clear();
}

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/editor.h"

#include "platform/desktopexec.h"
#include "platform/messages.h"
#include "platform/testhooks.h"
#include "platform/xdgmime.h"

#include <QProcess>

#include <algorithm>

#include <unistd.h>

namespace Platform {

namespace {

// Each test hook is a function-local static, created on first use, so that ResetEditorHooks can
// clear them all.
bool &NextStartFails()
{
    static bool fails = false;
    return fails;
}

bool &StartsWhileRecording()
{
    static bool start = false;
    return start;
}

QString &ProgramInPlaceOfEditor()
{
    static QString program;
    return program;
}

// Editors that keep running: deleting their QProcess would end them, so
// neither they nor the list are ever destroyed, not even at exit.
QList<QProcess *> &RunningEditors()
{
    static auto *editors = new QList<QProcess *>;
    return *editors;
}

// Gives one candidate per recognised desktop name, in the order of `desktops`: a KDE session
// offers both kioclient and kioclient5 with "exec path text/plain", the listed GTK-based desktops
// offer "gio open path", Xfce offers "exo-open path"; a program not found in searchPath is
// skipped.
QList<StartedProgram> DesktopOpeners(const QString &path, const QStringList &desktops, const QString &searchPath)
{
    QList<StartedProgram> openers;
    auto offer = [&](const QString &program, const QStringList &arguments) {
        const QString found = FindProgram(program, searchPath);
        if (!found.isEmpty())
            openers.append({found, arguments});
    };
    static const QStringList gioDesktops{QStringLiteral("gnome"),    QStringLiteral("unity"),
                                         QStringLiteral("cinnamon"), QStringLiteral("x-cinnamon"),
                                         QStringLiteral("budgie"),   QStringLiteral("pantheon"),
                                         QStringLiteral("mate")};
    for (const QString &desktop : desktops) {
        if (desktop == QStringLiteral("kde")) {
            const QStringList asText{QStringLiteral("exec"), path, QStringLiteral("text/plain")};
            offer(QStringLiteral("kioclient"), asText);
            offer(QStringLiteral("kioclient5"), asText);
        } else if (gioDesktops.contains(desktop)) {
            offer(QStringLiteral("gio"), {QStringLiteral("open"), path});
        } else if (desktop == QStringLiteral("xfce")) {
            offer(QStringLiteral("exo-open"), {path});
        }
    }
    return openers;
}

// A spreadsheet would read the file's commas as columns, a word processor
// offers to save it in a format of its own and a browser cannot save it; a
// terminal program needs a terminal the program does not have.
bool Refused(const DesktopEntry &entry)
{
    static const QStringList categories{QStringLiteral("Spreadsheet"), QStringLiteral("WordProcessor"),
                                        QStringLiteral("WebBrowser")};
    static const QStringList types{QStringLiteral("x-scheme-handler/http"), QStringLiteral("x-scheme-handler/https"),
                                   QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
                                   QStringLiteral("application/vnd.ms-excel"),
                                   QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")};
    // A terminal entry is refused before its categories or types are looked at; a single match in
    // either list is enough to refuse.
    if (entry.Terminal)
        return true;
    for (const QString &category : entry.Categories)
        if (categories.contains(category))
            return true;
    for (const QString &type : entry.MimeTypes)
        if (types.contains(type))
            return true;
    return false;
}

// Entries are taken in the order ApplicationsFor gives; each Exec line is expanded for this path,
// its first word must resolve in searchPath, and the remaining words become the arguments.
QList<StartedProgram> TextApplications(const QString &path, const XdgDirs &dirs, const QString &searchPath)
{
    QList<StartedProgram> programs;
    for (const DesktopEntry &entry : ApplicationsFor(QStringLiteral("text/plain"), dirs, searchPath)) {
        if (Refused(entry))
            continue;
        const std::optional<QStringList> command = ExpandExec(entry.Exec, {path, entry.Name, entry.Icon, entry.FilePath});
        // An entry whose Exec line is malformed or has no file code is dropped.
        if (!command)
            continue;
        const QString program = FindProgram(command->first(), searchPath);
        if (!program.isEmpty())
            programs.append({program, command->mid(1)});
    }
    return programs;
}

// Fixed order; each editor present in searchPath gets the path as its only argument.
QList<StartedProgram> WellKnownEditors(const QString &path, const QString &searchPath)
{
    static const char *const editors[] = {"mousepad", "gedit", "gnome-text-editor", "kate", "kwrite",
                                          "featherpad", "xed", "pluma", "leafpad", "l3afpad", "geany"};
    QList<StartedProgram> programs;
    for (const char *editor : editors) {
        const QString program = FindProgram(QString::fromLatin1(editor), searchPath);
        if (!program.isEmpty())
            programs.append({program, {path}});
    }
    return programs;
}

// The editor is left to run on its own, in a session of its own so that the
// end of this program's session or terminal does not end it; an error at once
// (an editor without a display, an opener with no application) shows within a second.
bool StartWatched(const StartedProgram &editor)
{
    // Deleted here when the start fails or the program ends at once, otherwise handed over to
    // RunningEditors.
    auto *process = new QProcess;
    process->setProgram(editor.Program);
    process->setArguments(editor.Arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // setsid runs in the child before the program replaces it, putting it in a session of its own.
    process->setChildProcessModifier([] { ::setsid(); });
    process->start();
    // Fails when the program cannot be run at all.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // An exit within 1000 ms is judged by its code: exit 0 counts as success, as for an opener
    // that hands the file on and returns; a crash or nonzero code lets the caller try the next
    // candidate.
    if (process->waitForFinished(1000)) {
        const bool succeeded = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return succeeded;
    }
    // Still running after a second: kept so that its QProcess is never destroyed.
    RunningEditors().append(process);
    return true;
}

} // namespace

QList<StartedProgram> EditorCandidates(const QString &path, const QProcessEnvironment &environment)
{
    const XdgDirs dirs = XdgDirsFrom(environment);
    const QString searchPath = environment.value(QStringLiteral("PATH"));
    // This order is the order StartTextEditor tries them in: desktop openers, then text/plain
    // applications, then the well-known editors.
    QList<StartedProgram> candidates = DesktopOpeners(path, dirs.Desktops, searchPath);
    candidates += TextApplications(path, dirs, searchPath);
    candidates += WellKnownEditors(path, searchPath);
    QList<StartedProgram> distinct;
    // A duplicate, the same program with the same arguments, keeps only its first place; an
    // application entry and a well-known editor that resolve to one program with the path as their
    // only argument appear once.
    for (const StartedProgram &candidate : candidates) {
        const bool known = std::any_of(distinct.begin(), distinct.end(), [&](const StartedProgram &other) {
            return other.Program == candidate.Program && other.Arguments == candidate.Arguments;
        });
        if (!known)
            distinct.append(candidate);
    }
    return distinct;
}

bool StartTextEditor(const QString &path)
{
    // A requested failure holds for one call only and is cleared before returning.
    if (NextStartFails()) {
        NextStartFails() = false;
        return false;
    }
    // A program set by UseProgramAsEditor skips the candidate search and the recording check, and
    // is really started.
    if (!ProgramInPlaceOfEditor().isEmpty())
        return StartWatched({ProgramInPlaceOfEditor(), {path}});
    const QList<StartedProgram> candidates = EditorCandidates(path, QProcessEnvironment::systemEnvironment());
    // While recording, only the first candidate is logged and nothing starts; with no candidate
    // the call fails as a real one would.
    if (IsRecording() && !StartsWhileRecording()) {
        if (candidates.isEmpty())
            return false;
        RecordedStarts().append(candidates.first());
        return true;
    }
    // Tried in order until one starts and does not fail within its first second.
    for (const StartedProgram &candidate : candidates)
        if (StartWatched(candidate))
            return true;
    return false;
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

void StartEditorsWhileRecording(bool start)
{
    StartsWhileRecording() = start;
}

void FailNextStart()
{
    NextStartFails() = true;
}

// Restores each hook to its default; editors already running are left alone.
void ResetEditorHooks()
{
    NextStartFails() = false;
    StartsWhileRecording() = false;
    ProgramInPlaceOfEditor().clear();
    RecordedStarts().clear();
}

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The applications of the desktop for a MIME type, found as the XDG rules say:
// the mimeapps.list files (desktop-specific ones first) and the desktop
// entries' MimeType keys with their mimeinfo.cache.
namespace Platform {

// The folders looked in, most important first, and the session's desktop
// names in lower case (from XDG_CURRENT_DESKTOP).
struct XdgDirs
{
    QString ConfigHome;
    QStringList ConfigDirs;
    QString DataHome;
    QStringList DataDirs;
    QStringList Desktops;
};
XdgDirs XdgDirsFrom(const QProcessEnvironment &environment);

struct DesktopEntry
{
    QString Id;        // "org.example.Editor.desktop"
    QString FilePath;
    QString Name;
    QString Icon;
    QString Exec;      // string escapes undone
    QString TryExec;
    QStringList Categories;
    QStringList MimeTypes;
    bool Application = false;
    bool Hidden = false;
    bool Terminal = false;
};
// The [Desktop Entry] group of a file; an entry that is not an application
// comes back with Application false.
DesktopEntry ReadDesktopEntry(const QString &filePath, const QString &id);

// The applications that open `mimeType`, most preferred first: the defaults of
// the mimeapps.list files in their order, then the associations (added ones,
// then the desktop entries' own, less the removed ones), each folder in turn.
// Only entries that are installed applications: found, not hidden, with an
// Exec line, and whose TryExec, when set, is found in `path`.
QList<DesktopEntry> ApplicationsFor(const QString &mimeType, const XdgDirs &dirs, const QString &path);

// `program` (a name or a path) as an executable file found in `path`
// (colon-separated); empty when there is none.
QString FindProgram(const QString &program, const QString &path);

} // namespace Platform

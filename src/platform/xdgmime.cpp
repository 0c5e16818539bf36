// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xdgmime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <functional>

namespace Platform {

namespace {

// An unset variable, an empty one, or one made only of colons falls back to the default list; for
// example, an unset XDG_DATA_DIRS gives /usr/local/share then /usr/share.
QStringList Folders(const QProcessEnvironment &environment, const char *name, const QString &fallback)
{
    QStringList folders = environment.value(QString::fromLatin1(name)).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (folders.isEmpty())
        folders = fallback.split(QLatin1Char(':'));
    return folders;
}

// Reads an ini-like file of the XDG kind: "[group]" lines and key=value lines,
// "#" comments. Localised keys ("Name[fr]") are left out.
void ReadKeyFile(const QString &filePath, const std::function<void(const QString &, const QString &, const QString &)> &take)
{
    QFile file(filePath);
    // A missing or unreadable file yields no keys and no error.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString group;
    while (!file.atEnd()) {
        // Lines are trimmed, so indented groups and keys are read too.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // The group is whatever lies between the brackets; keys seen before any group line
            // come with an empty group.
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line with no '=', or one that starts with '=', has no key and is skipped.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (key.contains(QLatin1Char('[')))
            continue;
        // The value is passed on raw and each caller undoes escapes as its key needs; a repeated
        // key is passed again, in file order.
        take(group, key, line.mid(equals + 1).trimmed());
    }
}

// The escapes of a string value: \s \n \t \r \\ (and \; in lists, kept for the split).
QString Unescaped(const QString &value, bool keepSemicolonEscape)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end of the value is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.toLatin1()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        case ';':
            // In lists the escaped semicolon stays escaped, so List still reads it as part of an
            // item rather than as a separator.
            out += keepSemicolonEscape ? QStringLiteral("\\;") : QStringLiteral(";");
            break;
        // An unknown escape such as backslash-q is kept whole, backslash included.
        default: out += c; out += next;
        }
    }
    return out;
}

// Splits on unescaped semicolons and turns an escaped semicolon into a plain one inside its item;
// items are trimmed and empty ones dropped, so "a;;b;" gives a and b.
QStringList List(const QString &value)
{
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char(';')) {
            item += QLatin1Char(';');
            ++i;
        } else if (c == QLatin1Char(';')) {
            if (!item.trimmed().isEmpty())
                items.append(item.trimmed());
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.trimmed().isEmpty())
        items.append(item.trimmed());
    return items;
}

// One folder of the search: its mimeapps.list files, the desktop-specific ones
// first, and, for a data folder, the desktop entries lying in it.
struct Level
{
    QStringList ListFiles;
    QString Applications;  // empty for a configuration folder
};

// Levels come in this order: config home, config dirs, data home, data dirs. For example, with
// Desktops [gnome] the first level reads ~/.config/gnome-mimeapps.list and then
// ~/.config/mimeapps.list.
QList<Level> Levels(const XdgDirs &dirs)
{
    QList<Level> levels;
    auto add = [&](const QString &folder, bool data) {
        Level level;
        for (const QString &desktop : dirs.Desktops)
            level.ListFiles.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        level.ListFiles.append(folder + QStringLiteral("/mimeapps.list"));
        // Only data levels carry an applications folder, whose own desktop entries are searched as
        // well as its mimeapps.list files.
        if (data)
            level.Applications = folder;
        levels.append(level);
    };
    add(dirs.ConfigHome, false);
    for (const QString &folder : dirs.ConfigDirs)
        add(folder, false);
    add(dirs.DataHome + QStringLiteral("/applications"), true);
    for (const QString &folder : dirs.DataDirs)
        add(folder + QStringLiteral("/applications"), true);
    return levels;
}

using Groups = QHash<QString, QStringList>;  // "group\nmime type" -> desktop ids

Groups ReadMimeAppsList(const QString &filePath)
{
    Groups groups;
    ReadKeyFile(filePath, [&](const QString &group, const QString &key, const QString &value) {
        // The group and key are joined with a newline, which no read line can contain, so each
        // pair forms one hash key; a repeated key appends its ids instead of replacing them.
        groups[group + QLatin1Char('\n') + key] += List(Unescaped(value, true));
    });
    return groups;
}

QStringList Ids(const Groups &groups, const char *group, const QString &mimeType)
{
    // An absent group or MIME type gives an empty list.
    return groups.value(QString::fromLatin1(group) + QLatin1Char('\n') + mimeType);
}

// The desktop entries of one applications folder that name `mimeType`: from
// its mimeinfo.cache, or from the entries themselves when it has none.
QStringList OwnAssociations(const QString &folder, const QString &mimeType)
{
    const QString cache = folder + QStringLiteral("/mimeinfo.cache");
    if (QFileInfo::exists(cache))
        return Ids(ReadMimeAppsList(cache), "MIME Cache", mimeType);
    QStringList ids;
    const QDir dir(folder);
    // Without a cache, only the .desktop files directly in the folder are read, in name order, and
    // each id is the bare file name.
    const QStringList names = dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        if (ReadDesktopEntry(dir.filePath(name), name).MimeTypes.contains(mimeType))
            ids.append(name);
    return ids;
}

// The file of a desktop id: "a-b.desktop" may lie as a-b.desktop or a/b.desktop.
QString DesktopFileOf(const QString &id, const XdgDirs &dirs)
{
    QStringList folders{dirs.DataHome + QStringLiteral("/applications")};
    for (const QString &folder : dirs.DataDirs)
        folders.append(folder + QStringLiteral("/applications"));
    QString nested = id;
    // Every '-' becomes '/', so an id is only tried flat or fully nested: a-b-c.desktop is looked
    // for as a/b/c.desktop, never as a-b/c.desktop.
    nested.replace(QLatin1Char('-'), QLatin1Char('/'));
    // The first folder, in order of importance, that holds either form wins; within a folder the
    // flat name is tried before the nested one.
    for (const QString &folder : folders)
        for (const QString &name : {id, nested})
            if (QFileInfo(folder + QLatin1Char('/') + name).isFile())
                return folder + QLatin1Char('/') + name;
    // Empty when no folder has the file; ApplicationsFor then skips that id.
    return QString();
}

} // namespace

XdgDirs XdgDirsFrom(const QProcessEnvironment &environment)
{
    // HOME comes from the given environment, falling back to the process's own home folder.
    const QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
    XdgDirs dirs;
    dirs.ConfigHome = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    // An empty XDG_CONFIG_HOME counts as unset, and the same holds for XDG_DATA_HOME below.
    if (dirs.ConfigHome.isEmpty())
        dirs.ConfigHome = home + QStringLiteral("/.config");
    dirs.ConfigDirs = Folders(environment, "XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    dirs.DataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (dirs.DataHome.isEmpty())
        dirs.DataHome = home + QStringLiteral("/.local/share");
    dirs.DataDirs = Folders(environment, "XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    const QStringList desktops =
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Desktop names are lowered to build the desktop-specific list file names; for example, GNOME
    // gives gnome-mimeapps.list.
    for (const QString &desktop : desktops)
        dirs.Desktops.append(desktop.toLower());
    return dirs;
}

DesktopEntry ReadDesktopEntry(const QString &filePath, const QString &id)
{
    DesktopEntry entry;
    entry.Id = id;
    entry.FilePath = filePath;
    QString type;
    ReadKeyFile(filePath, [&](const QString &group, const QString &key, const QString &value) {
        // Only keys of the [Desktop Entry] group are taken; a key repeated later overwrites the
        // earlier value, and Hidden and Terminal are true only for exactly "true".
        if (group != QStringLiteral("Desktop Entry"))
            return;
        if (key == QStringLiteral("Type"))
            type = value;
        else if (key == QStringLiteral("Name"))
            entry.Name = Unescaped(value, false);
        else if (key == QStringLiteral("Icon"))
            entry.Icon = Unescaped(value, false);
        else if (key == QStringLiteral("Exec"))
            entry.Exec = Unescaped(value, false);
        else if (key == QStringLiteral("TryExec"))
            entry.TryExec = Unescaped(value, false);
        else if (key == QStringLiteral("Categories"))
            entry.Categories = List(value);
        else if (key == QStringLiteral("MimeType"))
            entry.MimeTypes = List(value);
        else if (key == QStringLiteral("Hidden"))
            entry.Hidden = value == QStringLiteral("true");
        else if (key == QStringLiteral("Terminal"))
            entry.Terminal = value == QStringLiteral("true");
    });
    // Type is judged after every line has been read, so its place in the group does not matter; a
    // missing Type gives false.
    entry.Application = type == QStringLiteral("Application");
    return entry;
}

QString FindProgram(const QString &program, const QString &path)
{
    // An empty name finds nothing, so no folder of the path can match it.
    if (program.isEmpty())
        return QString();
    // A name containing a slash is taken as a path as given, relative to the working folder, and
    // the path list is not searched.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable() ? program : QString();
    }
    // Empty parts are skipped, so an empty entry never stands for the working folder.
    const QStringList folders = path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        const QFileInfo file(folder + QLatin1Char('/') + program);
        if (file.isFile() && file.isExecutable())
            return file.filePath();
    }
    return QString();
}

QList<DesktopEntry> ApplicationsFor(const QString &mimeType, const XdgDirs &dirs, const QString &path)
{
    const QList<Level> levels = Levels(dirs);
    QStringList defaults;
    QStringList associations;
    QSet<QString> removed;
    for (const Level &level : levels) {
        // Added associations are gathered per level, so that all of them come before that level's
        // own desktop-entry associations.
        QStringList added;
        for (const QString &listFile : level.ListFiles) {
            const Groups groups = ReadMimeAppsList(listFile);
            // Defaults are never filtered by removals; every level's defaults are kept, most
            // important level first.
            defaults += Ids(groups, "Default Applications", mimeType);
            for (const QString &id : Ids(groups, "Added Associations", mimeType))
                if (!removed.contains(id))
                    added.append(id);
            // A removal applies to every later file and level, never to earlier ones.
            for (const QString &id : Ids(groups, "Removed Associations", mimeType))
                removed.insert(id);
        }
        associations += added;
        // A data folder's own associations come after its list files' additions and also skip
        // removed ids.
        if (!level.Applications.isEmpty())
            for (const QString &id : OwnAssociations(level.Applications, mimeType))
                if (!removed.contains(id))
                    associations.append(id);
    }

    QList<DesktopEntry> applications;
    QSet<QString> seen;
    // Defaults come before associations, and a repeated id keeps only its first place; for
    // example, an editor that is both a default and an association appears once, as a default.
    for (const QString &id : defaults + associations) {
        if (seen.contains(id))
            continue;
        // The id is marked as seen before its file is checked, so an id whose file is missing or
        // unusable is not tried again later in the list.
        seen.insert(id);
        const QString file = DesktopFileOf(id, dirs);
        if (file.isEmpty())
            continue;
        const DesktopEntry entry = ReadDesktopEntry(file, id);
        if (!entry.Application || entry.Hidden || entry.Exec.isEmpty())
            continue;
        // A TryExec not found in the path drops the entry; when there is no TryExec, the Exec
        // program itself is not looked for.
        if (!entry.TryExec.isEmpty() && FindProgram(entry.TryExec, path).isEmpty())
            continue;
        applications.append(entry);
    }
    return applications;
}

} // namespace Platform

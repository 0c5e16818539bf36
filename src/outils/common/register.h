// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The files of the register in the current directory, found as the window
// program finds them.
struct RegisterPaths
{
    QString Folder;       // ends with "/"
    QString BaseName;     // "VORNIKEL"
    QString DataPath;
    QString MarkPath;
    QString ConfigPath;
    QString PhotoFolder;  // ends with "/"
};

RegisterPaths CurrentRegister();
// The same for the register in `folder`: the window's own, whatever the
// current directory.
RegisterPaths RegisterIn(const QString &folder);

// A file name for messages: relative to the register folder when inside it.
QString Shown(const RegisterPaths &paths, const QString &path);

// The path a file is reached by once its links, "." and ".." are followed;
// for a name that does not exist yet, its folder's path and the name.
QString FollowedPath(const QString &path);

// The target names one of the register's own files, whatever the path or
// link it goes through: a VORNIKEL.* file or a set-aside journal beside
// them, or anything under SAUVEGARDES/.
bool IsRegisterFile(const RegisterPaths &paths, const QString &target);

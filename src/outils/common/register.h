// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct Configuration;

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

// A file name for messages: relative to the register folder when inside it.
QString Shown(const RegisterPaths &paths, const QString &path);

// The target names one of the register's own files (by its path or its link).
bool IsRegisterFile(const RegisterPaths &paths, const QString &target);

// The register's configuration; a refused file is reported on standard error
// and gives false.
bool LoadRegisterConfiguration(const RegisterPaths &paths, Configuration *config);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of a desktop entry's Exec key, made into a program and its
// arguments for one local file, without any shell: the quoting and the field
// codes follow the Desktop Entry rules.
namespace Platform {

// What the field codes stand for besides the file.
struct ExecContext
{
    QString File;             // %f %F %u %U: the file's path, one argument
    QString Name;             // %c: the entry's name
    QString Icon;             // %i: "--icon" and the icon, when there is one
    QString DesktopFilePath;  // %k: where the entry lies
};

// `exec` is the value of the key with the string escapes (\s \n \t \r \\)
// already undone. The first element is the program. Nothing when the line is
// malformed (an unclosed quote, an unknown field code, no program) or has no
// field code for a file: such an entry cannot open the file.
std::optional<QStringList> ExpandExec(const QString &exec, const ExecContext &context);

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Output of fichora-outils: UTF-8 lines on standard output and standard error.
void PrintOut(const QString &text);
void PrintError(const QString &text);

// Exit statuses: 0 success, 1 an error or a problem found, 2 a command line
// that makes no sense.
constexpr int ExitOk = 0;
constexpr int ExitProblem = 1;
constexpr int ExitUsage = 2;

// A subcommand's words after its name, sorted into options and the rest.
struct Arguments
{
    QStringList Options;     // those of `known` that were given
    QStringList Positional;
};

// False for an unknown option or more than `maxPositional` other words, once
// a French message has said so on standard error. "--" ends the options.
bool SortArguments(const QStringList &words, const QStringList &known, int maxPositional, Arguments *arguments);

// A progress line on standard error, rewritten in place, only when standard
// error is a terminal; EndProgress clears it.
void ShowProgress(const QString &text);
void EndProgress();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/exitstatus.h"
#include "outils/common/output.h"
#include "outils/common/register.h"

#include <QString>
#include <QStringList>

// Output of fichora-outils: UTF-8 lines on standard output and standard error.
void PrintOut(const QString &text);
void PrintError(const QString &text);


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

// The register's configuration; a refused file is reported on standard error
// and gives false.
struct Configuration;
bool LoadRegisterConfiguration(const RegisterPaths &paths, Configuration *config);

// The command's line saying it is done: on standard error when the output
// is standard output itself, so that it does not end up among the bytes.
void PrintDone(const OutputFile &output, const QString &text);

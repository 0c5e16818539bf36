// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "outils/common/register.h"

#include <QFile>
#include <QString>

// Where exporter and catalogue put what they write. A file is written aside
// and put under its name only once it is whole on the disk, the folder
// flushed after: when the command says done, a power cut loses none of it,
// and a command cut short leaves the older file as it was. A FIFO, a
// terminal or another character device is written in place, never replaced;
// a folder, a disk device and the register's own files are refused.
struct OutputFile
{
    QString Shown;      // the name for messages
    QString Path;       // the name the file gets, links followed
    QString Folder;     // the folder that holds it
    QString Temporary;  // the name written aside, when the file system gives no unnamed file
    bool InPlace = false;
    bool StandardOutput = false;  // the command's own standard output, reached by its name
    int KeptMode = -1;  // the permissions of the file replaced
    int Fd = -1;
    QFile Device;       // what the command writes into
};

// Why an output could not be opened: a French message and the exit status.
struct OutputRefusal
{
    QString Message;
    int Status = 0;
};

// Opens `target` (shown as `shown`) for writing; `example` is a name to
// suggest instead of a refused one.
bool OpenOutput(const RegisterPaths &paths, const QString &target, const QString &shown, const QString &example,
                OutputFile *output, OutputRefusal *refusal);

// Puts what was written under its name, durable: false with a French
// message when any step fails (nothing is then left aside).
bool CommitOutput(OutputFile *output, QString *problem);

// Throws away what was written; the target is left as it was.
void DiscardOutput(OutputFile *output);

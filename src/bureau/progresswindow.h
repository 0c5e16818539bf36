// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The exit status of a task the user cancelled.
constexpr int TaskCancelled = 130;

// A long command of fichora-outils run from the desktop menu, whose
// « progression N M » lines on standard output say how far it has got.
struct ProgressTask
{
    QString Title;        // the window's title, « Catalogue PDF »
    QString Waiting;      // the text until the first line comes
    QString Step;         // « Catalogue : fiche %1 sur %2 », given N and M
    QString Program;
    QStringList Arguments;
};

// Runs the task while a small window shows its progress, with a button that
// asks it to stop (SIGTERM; killed if it goes on). The command's other lines
// are passed on to standard output at the end, its messages to standard
// error. Returns its exit status, or TaskCancelled.
int RunWithProgress(const ProgressTask &task);

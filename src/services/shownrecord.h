// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

class Form1;

// The record view as the user left it between two commands: the shown
// record's number, what its boxes hold (typed or not), its mark, the
// print-all box, the search text, the total and the photo shown. A command
// that fails puts it back, so that the window shows the record as before the
// command, with what was typed, over files that are as before it too.
struct ShownRecord
{
    int CurrentSlot = 1;
    QString Fields[11];   // fields 1 to 10 at 1 to 10
    bool Marked = false;
    bool MarkEnabled = true;  // ImpYN is off while everything is printed
    QString SearchText;
    QString Total;
    QPixmap Photo;
    QStringList PhotoList;
    int PhotoPosition = 0;
    int PhotoMaximum = 0;
    bool PhotoBarShown = false;
};

ShownRecord KeepShownRecord(const Form1 &window);
// Puts it back without running any command: no control's handling runs.
void PutBackShownRecord(Form1 &window, const ShownRecord &shown);

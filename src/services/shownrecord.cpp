// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/shownrecord.h"

#include "register/constants.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

// Copies the view state that PutBackShownRecord sets back, reading the same boxes fields 1 to
// FieldsPerRecord.
ShownRecord KeepShownRecord(const Form1 &window)
{
    ShownRecord shown;
    shown.CurrentSlot = window.CurrentSlot;
    for (int f = 1; f <= FieldsPerRecord; ++f)
        shown.Fields[f] = window.Text[f]->text();
    shown.Marked = window.ImpYN->isChecked();
    // The print-all box is not copied: ImpYN is disabled exactly while ImpT is checked, so ImpT is
    // rebuilt from this flag.
    shown.MarkEnabled = window.ImpYN->isEnabled();
    shown.SearchText = window.Text12->text();
    shown.Total = window.Total->text();
    shown.Photo = window.Image1->pixmap();
    shown.PhotoList = window.PhotoList;
    shown.PhotoPosition = window.HScroll2->value();
    shown.PhotoMaximum = window.HScroll2->maximum();
    // Uses isHidden rather than isVisible, so the answer does not depend on whether the window
    // itself is on screen.
    shown.PhotoBarShown = !window.HScroll2->isHidden();
    return shown;
}

void PutBackShownRecord(Form1 &window, const ShownRecord &shown)
{
    // The scroll bar has already moved when a move to another record fails.
    const int record = (shown.CurrentSlot - 1) / FieldsPerRecord;
    window.CurrentSlot = shown.CurrentSlot;
    {
        // Blocked so that moving the bar back does not run the move-to-record handling again.
        const QSignalBlocker quiet(window.HScroll1);
        window.HScroll1->setValue(record);
    }
    // The record index is zero-based: with 10 fields per record, slot 21 gives (21 - 1) / 10 = 2,
    // shown as "3".
    window.Record->setText(QString::number(record + 1));
    for (int f = 1; f <= FieldsPerRecord; ++f)
        window.Text[f]->setText(shown.Fields[f]);
    {
        // Unchecking print-all is itself the command that failed: the box
        // shows again what the marks are.
        const QSignalBlocker quietMark(window.ImpYN), quietAll(window.ImpT);
        window.ImpYN->setChecked(shown.Marked);
        window.ImpYN->setEnabled(shown.MarkEnabled);
        // Checked exactly when the mark box was disabled, the rule KeepShownRecord relies on.
        window.ImpT->setChecked(!shown.MarkEnabled);
    }
    window.Text12->setText(shown.SearchText);
    window.Total->setText(shown.Total);
    window.Image1->setPixmap(shown.Photo);
    window.PhotoList = shown.PhotoList;
    {
        const QSignalBlocker quiet(window.HScroll2);
        // Maximum before value: setValue clamps to the current range, so a narrower old range
        // would lose the kept position.
        window.HScroll2->setMaximum(shown.PhotoMaximum);
        window.HScroll2->setValue(shown.PhotoPosition);
    }
    // Left outside the blocker: showing or hiding the bar does not change its value, so no
    // handling runs.
    window.HScroll2->setVisible(shown.PhotoBarShown);
}

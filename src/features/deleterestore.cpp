// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/deleterestore.h"

#include "features/computetotal.h"
#include "features/photos.h"
#include "features/recordview.h"
#include "register/constants.h"
#include "register/history.h"
#include "services/commandname.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The shown record goes into the spare record as the window shows it, unsaved
// edits included, and is then blanked in place.
void ClearIntoSpare(Form1 &window)
{
    const int shown = window.CurrentSlot;
    window.CurrentSlot = SlotOfRecord(SpareRecord);
    StoreRecord(window);
    window.CurrentSlot = shown;
    ClearRecord(window);
    ComputeTotal(window);
    // The photo list and its scroll bar stay those of the record cleared.
    LoadPhoto(window, window.DefaultPhoto);
    // The command ends on the total, after the photo, even though nothing
    // between has changed it.
    ComputeTotal(window);
}

// Records `from` to 399 move up one place, in one read and one write of each
// file. The bytes are those that showing each record in the window and storing
// it one place higher would write: each text cut to its box, each mark 0 or 1.
void MoveRecordsUp(Form1 &window, int from)
{
    if (from > RecordCount - 1)
        return;
    std::vector<RecordData> records = ReadRecords(window.Files, from, RecordCount - from);
    for (RecordData &record : records) {
        for (int f = 1; f <= FieldsPerRecord; ++f)
            record.Fields[f - 1].truncate(window.Text[f]->maxLength());
        record.Mark = record.Mark != 0 ? 1 : 0;
    }
    WriteRecords(window.Files, from - 1, records);
}

// Every record after the shown one moves up a place through the record view,
// texts and print mark together; the last place is left blank. The spare
// record is blanked, and unsaved edits of the shown record are dropped.
void DeleteAndShift(Form1 &window)
{
    const int shown = window.CurrentSlot;
    const int deleted = ShownRecordNumber(window);
    window.CurrentSlot = SlotOfRecord(SpareRecord);
    ClearRecord(window);
    MoveRecordsUp(window, deleted + 1);
    // Without this the last record would stand twice, and deleting it would
    // change nothing.
    window.CurrentSlot = SlotOfRecord(RecordCount - 1);
    ClearRecord(window);
    window.CurrentSlot = shown;
    ShowRecord(window);
    ShowPhotos(window);
    ComputeTotal(window);
}

} // namespace

void ApplyDeleteMode(Form1 &window)
{
    const bool clearMode = window.Efface1->isChecked();
    window.Efface->setText(clearMode ? window.ClearCaption : window.ShiftCaption);
    window.Efface->setAccessibleName(window.Efface->text());
    window.Restore->setEnabled(clearMode);
}

void DeleteClick(Form1 &window)
{
    const bool clearMode = window.Efface1->isChecked();
    NameWindowCommand(window, clearMode ? CommandKind::Clear : CommandKind::Delete, ShownRecordNumber(window));
    if (clearMode)
        ClearIntoSpare(window);
    else
        DeleteAndShift(window);
}

// The spare record is copied into the shown record and stays as it is, so it
// can be restored again. Unsaved edits of the shown record are dropped.
void RestoreClick(Form1 &window)
{
    NameWindowCommand(window, CommandKind::Restore, ShownRecordNumber(window));
    const int shown = window.CurrentSlot;
    window.CurrentSlot = SlotOfRecord(SpareRecord);
    ShowRecord(window);
    window.CurrentSlot = shown;
    StoreRecord(window);
    ComputeTotal(window);
    ShowPhotos(window);
}

#include "window/deleterestore.h"

#include "photos/photos.h"
#include "records/constants.h"
#include "window/computetotal.h"
#include "window/form1.h"
#include "window/recordview.h"

#include <QCheckBox>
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

// Every record after the shown one moves up a place through the record view,
// texts and print mark together; the last place is left blank. The spare
// record is blanked, and unsaved edits of the shown record are dropped.
void DeleteAndShift(Form1 &window)
{
    const int shown = window.CurrentSlot;
    const int deleted = ShownRecordNumber(window);
    window.CurrentSlot = SlotOfRecord(SpareRecord);
    ClearRecord(window);
    for (int i = deleted + 1; i <= RecordCount - 1; ++i) {
        window.CurrentSlot = SlotOfRecord(i);
        ShowRecord(window);
        window.CurrentSlot = SlotOfRecord(i - 1);
        StoreRecord(window);
    }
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
    if (window.Efface1->isChecked())
        ClearIntoSpare(window);
    else
        DeleteAndShift(window);
}

// The spare record is copied into the shown record and stays as it is, so it
// can be restored again. Unsaved edits of the shown record are dropped.
void RestoreClick(Form1 &window)
{
    const int shown = window.CurrentSlot;
    window.CurrentSlot = SlotOfRecord(SpareRecord);
    ShowRecord(window);
    window.CurrentSlot = shown;
    StoreRecord(window);
    ComputeTotal(window);
    ShowPhotos(window);
}

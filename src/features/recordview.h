// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/datafiles.h"

class Form1;

// The record view is the window's working copy of one record: Text1 to Text10
// and ImpYN. These move it between the window and the record at CurrentSlot.

void ShowRecord(Form1 &window);
void StoreRecord(Form1 &window);
void ClearRecord(Form1 &window);
bool RecordIsEmpty(const Form1 &window);
// The record as StoreRecord would write it, the boxes left as they are, and
// whether that differs from the record stored: typing waits on screen.
RecordData RecordAsShown(const Form1 &window);
bool TypingWaits(const Form1 &window);

int ShownRecordNumber(const Form1 &window);  // (CurrentSlot - 1) / 10
int SlotOfRecord(int record);                 // record x 10 + 1

void ShowCredit(Form1 &window);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/recordview.h"

#include "register/cp1252.h"
#include "register/numberform.h"
#include "services/handlers.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

int ShownRecordNumber(const Form1 &window)
{
    return (window.CurrentSlot - 1) / FieldsPerRecord;
}

int SlotOfRecord(int record)
{
    return record * FieldsPerRecord + 1;
}

// A mark other than 0 shows as marked. Checking ImpYN runs its handling, which
// stores the record just shown; an unchanged ImpYN writes nothing.
void ShowRecord(Form1 &window)
{
    const RecordData data = ReadRecord(window.Files, ShownRecordNumber(window));
    for (int f = 1; f <= FieldsPerRecord; ++f)
        window.Text[f]->setText(data.Fields[f - 1]);
    SetFromProgram(window, window.ImpYN, data.Mark != 0);
}

// A quantity or price typed in a French or English number form is kept in
// the plain form, so that it counts what it says; the box shows what is kept.
void StoreRecord(Form1 &window)
{
    for (const int f : {QuantityField, AmountField}) {
        const QString stored = StoredNumberText(window.Text[f]->text());
        if (stored != window.Text[f]->text())
            window.Text[f]->setText(stored);
    }
    WriteRecord(window.Files, ShownRecordNumber(window), RecordAsShown(window));
}

RecordData RecordAsShown(const Form1 &window)
{
    RecordData data;
    for (int f = 1; f <= FieldsPerRecord; ++f) {
        const QString text = window.Text[f]->text();
        data.Fields[f - 1] = f == QuantityField || f == AmountField ? StoredNumberText(text) : text;
    }
    data.Mark = window.ImpYN->isChecked() ? 1 : 0;
    return data;
}

bool TypingWaits(const Form1 &window)
{
    const RecordData shown = RecordAsShown(window);
    const RecordData stored = ReadRecord(window.Files, ShownRecordNumber(window));
    if (shown.Mark != stored.Mark)
        return true;
    for (int f = 0; f < FieldsPerRecord; ++f)
        if (shown.Fields[f] != stored.Fields[f])
            return true;
    return false;
}

void ClearRecord(Form1 &window)
{
    const RecordData blank = BlankRecordData();
    for (int f = 1; f <= FieldsPerRecord; ++f)
        window.Text[f]->setText(blank.Fields[f - 1]);
    BlankRecord(window.Files, ShownRecordNumber(window));
    SetFromProgram(window, window.ImpYN, false);
    WriteMark(window.Files, ShownRecordNumber(window), 0);
}

bool RecordIsEmpty(const Form1 &window)
{
    for (int f = 1; f <= FieldsPerRecord; ++f)
        if (f != QuantityField && !window.Text[f]->text().isEmpty())
            return false;
    return true;
}

// The credit text is kept as codes, each the character's code plus its place.
void ShowCredit(Form1 &window)
{
    static const unsigned char CreditCodes[18] = {
        71, 107, 102, 108, 116, 120, 104, 40, 54, 42, 125, 113, 116, 119, 130, 132, 131, 119,
    };
    QByteArray text;
    for (int i = 1; i <= 18; ++i)
        text.append(char(CreditCodes[i - 1] - i));
    window.Label2->setText(DecodeCp1252(text));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/printing.h"

#include "features/recordview.h"
#include "platform/messages.h"
#include "platform/printdialog.h"
#include "platform/printer.h"
#include "register/emptyrecord.h"
#include "register/fileerror.h"
#include "register/history.h"
#include "services/commandname.h"
#include "window/form1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

constexpr int OutlineWidth = 40;      // printer dots
constexpr int HeadingSize = 20;       // points, of the title and the total
constexpr double BoxPitch = 65;       // millimetres from one box to the next
constexpr double FirstBoxTop = 10;
constexpr double CaptionX = 5;
constexpr double ValueX = 55;
constexpr int LastPrintedField = 9;   // field 10, the photo list, is never printed

int RoundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

// Centres a heading on a line of `width` characters. A heading too long for
// the line starts at its left edge.
QString Centred(const QString &text, int width)
{
    const int blanks = RoundHalfEven((width - text.size()) / 2.0);
    return QString(qMax(blanks, 0), QLatin1Char(' ')) + text;
}

// A heading at 20 points; the size before it, made whole, is put back after.
void PrintHeading(Platform::Printer &printer, const QString &line, bool printed)
{
    const int saved = RoundHalfEven(Platform::CurrentFontSize(printer));
    Platform::SetFontSize(printer, HeadingSize);
    if (printed)
        Platform::PrintText(printer, line, true);
    Platform::SetFontSize(printer, saved);
}

void PrintTitleLine(Form1 &window, Platform::Printer &printer)
{
    Platform::SetTextPosition(printer, 1, 1);
    PrintHeading(printer, Centred(window.Label1->text(), 75), window.PrintTitle);
}

void PrintFieldLines(Form1 &window, Platform::Printer &printer, int place)
{
    for (int f = 1; f <= LastPrintedField; ++f) {
        Platform::SetTextPosition(printer, CaptionX, BoxPitch * place + FirstBoxTop + 5 * f);
        if (!window.PrintField[f])
            continue;
        Platform::PrintText(printer, window.FieldFrame[f]->title(), false);
        Platform::SetTextX(printer, ValueX);
        Platform::PrintText(printer, QStringLiteral(":  ") + window.Text[f]->text(), f == LastPrintedField);
    }
}

void PrintTotalLine(Form1 &window, Platform::Printer &printer)
{
    // 7 mm below the line left by the last text, 0 when nothing was printed.
    Platform::SetTextPosition(printer, CaptionX, Platform::TextY(printer) + 7);
    PrintHeading(printer, Centred(window.Frame9->title() + QLatin1Char(' ') + window.Total->text(), 80), true);
}

// Every chosen record in turn through the record view, four boxes a page.
void PrintBoxes(Form1 &window, Platform::Printer &printer)
{
    int place = -1;
    for (int r = 0; r < RecordCount; ++r) {
        window.CurrentSlot = SlotOfRecord(r);
        ShowRecord(window);
        if (RecordIsEmpty(window) || (!window.ImpYN->isChecked() && !window.ImpT->isChecked()))
            continue;
        if (place == 3) {
            Platform::NewPage(printer);
            place = 0;
        } else {
            ++place;
        }
        if (place == 0)
            PrintTitleLine(window, printer);
        const double top = BoxPitch * place + FirstBoxTop;
        Platform::DrawRectangle(printer, 1, top, 200, top + 55);
        PrintFieldLines(window, printer, place);
    }
}

// Print-all prints the total even without a card; otherwise a marked card
// that is not empty must exist, the shown one as the window shows it.
bool AnythingToPrint(Form1 &window)
{
    if (window.ImpT->isChecked())
        return true;
    const int shown = ShownRecordNumber(window);
    if (window.ImpYN->isChecked() && !RecordIsEmpty(window))
        return true;
    const std::vector<RecordData> records = ReadRecords(window.Files, 0, RecordCount);
    for (int r = 0; r < RecordCount; ++r)
        if (r != shown && records[size_t(r)].Mark != 0 && !RecordDataIsEmpty(records[size_t(r)]))
            return true;
    return false;
}

} // namespace

// A printer that fails ends the run silently, with nothing sent to it and the
// record of before shown again. A data-file failure is not the printer's: the
// document is dropped and the failure goes on to the edge of the command,
// which takes the command's writes back and reports it.
void PrintRecords(Form1 &window)
{
    if (!AnythingToPrint(window)) {
        Platform::ShowInformation(&window, QStringLiteral("Aucune fiche à imprimer : cochez « %1 » sur les fiches à imprimer, "
                                                          "ou « %2 » pour les imprimer toutes avec le total.")
                                               .arg(window.ImpYN->text(), window.ImpT->text()));
        return;
    }
    Platform::Printer printer;
    if (!Platform::ShowPrintDialog(&window, printer))
        return;
    // What the user typed is printed and kept.
    NameWindowCommand(window, CommandKind::Typing, ShownRecordNumber(window));
    StoreRecord(window);
    const int remembered = window.CurrentSlot;
    try {
        Platform::SetLineWidth(printer, OutlineWidth);
        PrintBoxes(window, printer);
        window.CurrentSlot = remembered;
        ShowRecord(window);
        if (window.ImpT->isChecked() && window.PrintTotal)
            PrintTotalLine(window, printer);
        Platform::EndDocument(printer);
    } catch (const FileError &) {
        Platform::AbortDocument(printer);
        window.CurrentSlot = remembered;
        throw;
    } catch (const Platform::PrinterError &) {
    }
}

void ImpYNClick(Form1 &window)
{
    NameWindowCommand(window, CommandKind::PrintMark, ShownRecordNumber(window));
    StoreRecord(window);
}

// Leaving print-all mode clears every mark; the shown record is stored first
// and read back, so its edits are kept and ImpYN shows the cleared mark.
void ImpTClick(Form1 &window)
{
    if (window.ImpT->isChecked()) {
        window.ImpYN->setEnabled(false);
        return;
    }
    window.ImpYN->setEnabled(true);
    NameWindowCommand(window, CommandKind::PrintMark, -1);
    StoreRecord(window);
    ResetPrintMarks(window.Files);
    ShowRecord(window);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printdialog.h"

#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/testhooks.h"

#include <QPrintDialog>

#include <optional>

namespace Platform {

namespace {

// One pending test answer, taken by the next ShowPrintDialog only.
std::optional<PrintDialogAnswer> &NextAnswer()
{
    static std::optional<PrintDialogAnswer> answer;
    return answer;
}

bool Answer(Printer &printer, const PrintDialogAnswer &answer)
{
    // A cancelling answer leaves the printer as it was.
    if (!answer.Accept)
        return false;
    // The document goes to the answer's PDF file instead of a real printer.
    printer.Device.setOutputFormat(QPrinter::PdfFormat);
    printer.Device.setOutputFileName(answer.PdfPath);
    if (answer.StartingFontSize > 0)
        printer.FontSize = answer.StartingFontSize;
    return true;
}

} // namespace

bool ShowPrintDialog(QWidget *parent, Printer &printer)
{
    if (NextAnswer()) {
        // Copied and cleared before use, so each answer serves exactly one dialog.
        const PrintDialogAnswer answer = *NextAnswer();
        NextAnswer().reset();
        return Answer(printer, answer);
    }
    // While recording with no answer given, the dialog counts as cancelled and is never shown.
    if (IsRecording())
        return false;
    QPrintDialog dialog(&printer.Device, parent);
    // The whole document is always printed: a page range would be ignored.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // The real dialog sets up printer.Device itself; FontSize keeps its value.
    return dialog.exec() == QDialog::Accepted;
}

void AnswerNextPrintDialog(const PrintDialogAnswer &answer)
{
    NextAnswer() = answer;
}

void ResetPrintDialogHooks()
{
    NextAnswer().reset();
}

} // namespace Platform

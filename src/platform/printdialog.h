// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace Platform {

struct Printer;

// The Print dialog: the user chooses the printer that receives the document.
// False when the user cancels.
bool ShowPrintDialog(QWidget *parent, Printer &printer);

// A test answers the next dialog instead of the user: print to a PDF file, on
// a printer whose default font has the given size (0 keeps the default), or
// cancel. While messages are recorded, an unanswered dialog counts as cancelled.
struct PrintDialogAnswer
{
    bool Accept = false;
    QString PdfPath;
    double StartingFontSize = 0;
};
void AnswerNextPrintDialog(const PrintDialogAnswer &answer);

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPrinter>
#include <QString>

#include <exception>

// The printer as the print command sees it: millimetres from the top-left
// corner of the printable area, a text position that printed text moves on,
// outlines in a width of printer dots, font sizes in points.
//
// The drawing is kept as a list of operations and painted on the printer only
// when the document ends, so that a run abandoned half-way sends nothing.
namespace Platform {

struct PrintOperation
{
    enum Kind { NewPage, Text, Rectangle, EndDocument, AbortDocument };
    Kind What = Text;
    double X = 0;           // text position, or the first corner
    double Y = 0;
    double X2 = 0;          // the second corner of a rectangle
    double Y2 = 0;
    double FontSize = 0;    // of a text, in points
    int LineWidth = 0;      // of a rectangle, in printer dots
    QString Content;        // of a text
    bool EndsLine = false;  // of a text
};

struct Printer
{
    Printer();
    QPrinter Device;
    QList<PrintOperation> Operations;  // of this document, in order
    double X = 0;
    double Y = 0;
    double FontSize = 0;  // the printer's default until changed
    int LineWidth = 1;
};

// The printer could not take the document.
struct PrinterError : std::exception
{
    const char *what() const noexcept override { return "Fichora printer error"; }
};

void SetLineWidth(Printer &printer, int dots);
void SetFontSize(Printer &printer, double points);
double CurrentFontSize(const Printer &printer);
void SetTextPosition(Printer &printer, double x, double y);
void SetTextX(Printer &printer, double x);
double TextY(const Printer &printer);
// Prints with its top-left corner at the text position. A text that ends its
// line moves the position to x 0 and one line height of its font down; one
// that does not leaves it at its right end.
void PrintText(Printer &printer, const QString &text, bool endsLine);
void DrawRectangle(Printer &printer, double x1, double y1, double x2, double y2);
void NewPage(Printer &printer);
// Sends the document to the printer; throws PrinterError when it refuses it.
// A document with nothing drawn sends nothing.
void EndDocument(Printer &printer);
// Drops the document: nothing of it reaches the printer.
void AbortDocument(Printer &printer);

// The operations of the last document ended or aborted, for tests.
QList<PrintOperation> &LastDocument();

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printer.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace Platform {

namespace {

// Converts millimetres to printer dots and back through the device's logical resolution.
constexpr double MillimetresPerInch = 25.4;

// The printer's default face, the one a painter starts with, at `points`.
QFont FontAt(double points)
{
    QFont font;
    font.setPointSizeF(points);
    return font;
}

double DotsX(const QPrinter &device, double millimetres)
{
    // At 1200 dpi, 10 mm gives 10 × 1200 / 25.4 ≈ 472.4 dots.
    return millimetres * device.logicalDpiX() / MillimetresPerInch;
}

double DotsY(const QPrinter &device, double millimetres)
{
    return millimetres * device.logicalDpiY() / MillimetresPerInch;
}

PrintOperation Operation(PrintOperation::Kind what)
{
    PrintOperation operation;
    operation.What = what;
    return operation;
}

// Replays one recorded operation; millimetres become dots only here, on the device the document
// goes to.
void Paint(QPainter &painter, QPrinter &device, const PrintOperation &operation)
{
    switch (operation.What) {
    case PrintOperation::NewPage:
        // A refused page throws, and EndDocument then discards what was begun.
        if (!device.newPage())
            throw PrinterError();
        break;
    case PrintOperation::Text: {
        const QFont font = FontAt(operation.FontSize);
        painter.setFont(font);
        // The operation's Y is the top of the text while drawText takes the baseline, so the
        // font's ascent is added.
        const double ascent = QFontMetricsF(font, &device).ascent();
        painter.drawText(QPointF(DotsX(device, operation.X), DotsY(device, operation.Y) + ascent), operation.Content);
        break;
    }
    case PrintOperation::Rectangle:
        painter.setPen(QPen(Qt::black, operation.LineWidth));
        painter.setBrush(Qt::NoBrush);
        // Normalized, so corners given in any order, such as (50, 40) then (10, 20), give the same
        // outline.
        painter.drawRect(QRectF(QPointF(DotsX(device, operation.X), DotsY(device, operation.Y)),
                                QPointF(DotsX(device, operation.X2), DotsY(device, operation.Y2)))
                             .normalized());
        break;
    // The closing marker draws nothing; it is the last entry of the list.
    case PrintOperation::EndDocument:
    case PrintOperation::AbortDocument:
        break;
    }
}

// A document the printer refused half-way: a file it began is not left behind.
void Discard(QPainter &painter, QPrinter &device)
{
    // The device is aborted before the painter ends, then a PDF it may have begun is removed.
    device.abort();
    painter.end();
    if (device.outputFormat() == QPrinter::PdfFormat && !device.outputFileName().isEmpty())
        QFile::remove(device.outputFileName());
}

void Finish(Printer &printer, PrintOperation::Kind how)
{
    // Ended or aborted, the list with its marker is copied to LastDocument for tests.
    printer.Operations.append(Operation(how));
    LastDocument() = printer.Operations;
}

} // namespace

Printer::Printer()
    : Device(QPrinter::HighResolution)
{
    // Starts from the default font's point size, the face FontAt builds.
    FontSize = QFont().pointSizeF();
    if (FontSize <= 0)
        FontSize = 10;  // a default font given in pixels has no size in points
}

void SetLineWidth(Printer &printer, int dots)
{
    printer.LineWidth = dots;
}

void SetFontSize(Printer &printer, double points)
{
    printer.FontSize = points;
}

double CurrentFontSize(const Printer &printer)
{
    return printer.FontSize;
}

void SetTextPosition(Printer &printer, double x, double y)
{
    printer.X = x;
    printer.Y = y;
}

void SetTextX(Printer &printer, double x)
{
    printer.X = x;
}

double TextY(const Printer &printer)
{
    return printer.Y;
}

void PrintText(Printer &printer, const QString &text, bool endsLine)
{
    PrintOperation operation = Operation(PrintOperation::Text);
    operation.X = printer.X;
    operation.Y = printer.Y;
    operation.FontSize = printer.FontSize;
    operation.Content = text;
    operation.EndsLine = endsLine;
    printer.Operations.append(operation);

    // Measured with the font as this printer renders it.
    const QFontMetricsF metrics(FontAt(printer.FontSize), &printer.Device);
    if (endsLine) {
        printer.X = 0;
        // The font's line spacing in dots goes back to millimetres: 55 dots at 600 dpi give 55 ×
        // 25.4 / 600 ≈ 2.33 mm down.
        printer.Y += metrics.lineSpacing() * MillimetresPerInch / printer.Device.logicalDpiY();
    } else {
        // The next text starts where this one ends, its width converted from dots to millimetres.
        printer.X += metrics.horizontalAdvance(text) * MillimetresPerInch / printer.Device.logicalDpiX();
    }
}

void DrawRectangle(Printer &printer, double x1, double y1, double x2, double y2)
{
    PrintOperation operation = Operation(PrintOperation::Rectangle);
    operation.X = x1;
    operation.Y = y1;
    operation.X2 = x2;
    operation.Y2 = y2;
    operation.LineWidth = printer.LineWidth;
    printer.Operations.append(operation);
}

void NewPage(Printer &printer)
{
    printer.Operations.append(Operation(PrintOperation::NewPage));
}

void EndDocument(Printer &printer)
{
    Finish(printer, PrintOperation::EndDocument);
    // When the list holds only the marker just added, no painter is begun, so no file or print job
    // is made.
    if (printer.Operations.size() == 1)
        return;
    QPainter painter;
    // A printer that cannot start throws before anything is drawn.
    if (!painter.begin(&printer.Device))
        throw PrinterError();
    try {
        for (const PrintOperation &operation : printer.Operations)
            Paint(painter, printer.Device, operation);
    } catch (const PrinterError &) {
        // Whatever part was begun is dropped before the error goes on to the caller.
        Discard(painter, printer.Device);
        throw;
    }
    // Finishing the job can still fail after every page was painted.
    if (!painter.end())
        throw PrinterError();
}

void AbortDocument(Printer &printer)
{
    Finish(printer, PrintOperation::AbortDocument);
}

QList<PrintOperation> &LastDocument()
{
    static QList<PrintOperation> operations;
    return operations;
}

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/catalogue/cataloguelayout.h"

#include "outils/catalogue/cataloguedecode.h"
#include "outils/catalogue/cataloguesummary.h"

#include "register/printflags.h"
#include "outils/common/report.h"
#include "register/numberform.h"
#include "register/total.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

// The page, in millimetres from the top-left corner of an A4 sheet.
constexpr double Left = 15;
constexpr double Right = 195;
constexpr double Top = 15;
constexpr double Bottom = 280;      // the page number lies below
constexpr double FooterTop = 284;
constexpr double PhotoBox = 55;     // the photo fits in a square of this side
// (180 − 3 × 55) / 2 = 7.5 mm: three boxes and two gaps fill the 180 mm from Left to Right
// exactly.
constexpr double PhotoGap = (Right - Left - 3 * PhotoBox) / 2;  // three photos a row below the first
// 15 + 55 + 6 = 76 mm: the fields start 6 mm right of the first photo's square.
constexpr double TextLeft = Left + PhotoBox + 6;
constexpr double CaptionWidth = 38;
constexpr double HeadingHeight = 6.5;
constexpr double LineHeight = 5.5;
// 6.5 + 9 × 5.5 = 56 mm reserved for a record's block; BlockPitch adds a 5 mm gap, so each block
// moves Y by 61 mm.
constexpr double BlockHeight = HeadingHeight + 9 * LineHeight;
constexpr double BlockPitch = BlockHeight + 5;
constexpr double TextSize = 10;     // points
constexpr double SmallestSize = 6;  // a long text shrinks to fit its line, no further

const QString FontFamily = QStringLiteral("Liberation Sans");

// One pass over the pages: the first only counts them (no painter), the
// second draws them knowing their number.
struct Sheet
{
    // The counting pass leaves Painter and Photos null and PageCount 0; every helper checks
    // Painter before painting, so both passes break the pages alike and only the second draws.
    explicit Sheet(QPdfWriter &writer, QPainter *painter = nullptr, PrintedPhotoQueue *photos = nullptr,
                   int pageCount = 0)
        : Writer(writer), Painter(painter), Photos(photos), PageCount(pageCount)
    {
    }
    QPdfWriter &Writer;
    QPainter *Painter;
    PrintedPhotoQueue *Photos;  // decoded ahead, in the order of the records
    int PageCount;
    // Pages started so far; after a whole pass it is the page count, which the drawing pass
    // receives as PageCount.
    int Page = 0;
    // The next free height on the current page, in millimetres from the top.
    double Y = Top;
    QStringList Problems;
};

// Millimetres to the writer's dots: at 300 dpi, 25.4 mm gives 300 dots and Left's 15 mm about 177.
double Dots(const Sheet &sheet, double mm)
{
    return mm * sheet.Writer.resolution() / 25.4;
}

QRectF DotsRect(const Sheet &sheet, double x, double y, double width, double height)
{
    return QRectF(Dots(sheet, x), Dots(sheet, y), Dots(sheet, width), Dots(sheet, height));
}

QFont Font(double points, bool bold = false)
{
    QFont font(FontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Texts are drawn as text, so that a reader can search and copy them.
void Write(Sheet &sheet, double x, double y, double width, double height, QFont font, const QString &text,
           Qt::Alignment alignment = Qt::AlignLeft)
{
    // Nothing is drawn in the counting pass, nor for an empty text.
    if (!sheet.Painter || text.isEmpty())
        return;
    const double room = Dots(sheet, width);
    // Shrinks by half a point until the text fits its width in the writer's own metrics: from 10
    // points the smallest reached is 6, at which a longer text is drawn anyway.
    while (font.pointSizeF() > SmallestSize && QFontMetricsF(font, &sheet.Writer).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    sheet.Painter->setFont(font);
    sheet.Painter->drawText(DotsRect(sheet, x, y, width, height), int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                            text);
}

void StartPage(Sheet &sheet)
{
    // The first page needs no newPage, and the counting pass never calls it, so the writer only
    // gets pages from the drawing pass.
    if (sheet.Page > 0 && sheet.Painter)
        sheet.Writer.newPage();
    ++sheet.Page;
    sheet.Y = Top;
    // The footer is written as the page starts; in the counting pass nothing is drawn, so its
    // PageCount of 0 never shows, and in the drawing pass it holds the count.
    Write(sheet, Left, FooterTop, Right - Left, 6, Font(9),
          QStringLiteral("page %1 / %2").arg(sheet.Page).arg(sheet.PageCount), Qt::AlignHCenter);
}

void Need(Sheet &sheet, double height)
{
    // Breaks the page when `height` mm from Y would pass Bottom, 280 mm.
    if (sheet.Y + height > Bottom)
        StartPage(sheet);
}

void Rule(Sheet &sheet, double y)
{
    if (!sheet.Painter)
        return;
    // A 0.2 mm grey line; the pen goes back to black for the texts drawn after it.
    sheet.Painter->setPen(QPen(QColor(170, 170, 170), Dots(sheet, 0.2)));
    sheet.Painter->drawLine(QPointF(Dots(sheet, Left), Dots(sheet, y)), QPointF(Dots(sheet, Right), Dots(sheet, y)));
    sheet.Painter->setPen(Qt::black);
}

QString CountText(const CatalogueContent &content)
{
    // Singular and plural, with « marquées » when only the marked records were taken.
    const int n = int(content.Records.size());
    if (n == 0)
        return content.MarkedOnly ? QStringLiteral("Aucune fiche marquée") : QStringLiteral("Aucune fiche");
    if (n == 1)
        return content.MarkedOnly ? QStringLiteral("1 fiche marquée") : QStringLiteral("1 fiche");
    return (content.MarkedOnly ? QStringLiteral("%1 fiches marquées") : QStringLiteral("%1 fiches")).arg(n);
}

void DrawTitlePage(Sheet &sheet, const CatalogueContent &content)
{
    // The title page's texts start 90 mm down; each step of Y is the height of the line just
    // written plus a small gap.
    sheet.Y = 90;
    if (TitleIsPrinted)
        Write(sheet, Left, sheet.Y, Right - Left, 12, Font(24, true), content.Title, Qt::AlignHCenter);
    sheet.Y += 16;
    Write(sheet, Left, sheet.Y, Right - Left, 7, Font(13), QStringLiteral("Dossier du %1").arg(content.Date),
          Qt::AlignHCenter);
    sheet.Y += 8;
    Write(sheet, Left, sheet.Y, Right - Left, 7, Font(13), CountText(content), Qt::AlignHCenter);
    sheet.Y += 12;
    if (TotalIsPrinted)
        Write(sheet, Left, sheet.Y, Right - Left, 9, Font(15, true), content.TotalLine, Qt::AlignHCenter);
}

// A plain number, as a user types a quantity or a price.
bool IsNumber(const QString &text)
{
    // Matches "12", "+3.", ".5" or "-1.25", spaces around allowed; a decimal comma, an exponent or
    // an empty text does not match.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return number.match(text.trimmed()).hasMatch();
}

// « 1,5 kg » compte 1: a text whose count the reader of the card could not guess.
QString Miscount(const QString &text, bool amount)
{
    // Empty unless the counted value differs from the text as shown; then the text and the number
    // it counts, in French form.
    if (!CountsOtherThanShown(text, amount))
        return QString();
    return QStringLiteral("« %1 » compte %2").arg(text, FrenchAmount(QString::number(CountedNumber(text, amount), 'g', 15)));
}

// "2 × 12,50 = € 25,00", worked out as the total works it out; empty unless
// the record counts in the total with two plain numbers. A quantity or price
// that counts another number than it shows gives what the card adds to the
// total, and why, so that the total of the document adds up.
QString Product(const CatalogueRecord &record, const QString &prefix)
{
    // Fields are numbered from 1, hence the − 1.
    const QString &quantity = record.Fields[QuantityField - 1];
    const QString &amount = record.Fields[AmountField - 1];
    QStringList miscounts{Miscount(quantity, false), Miscount(amount, true)};
    miscounts.removeAll(QString());
    // Any miscount takes precedence over the plain-number case: the line gives the sum AddToTotal
    // reaches, whatever it returns, then each reason joined by « et ».
    if (!miscounts.isEmpty()) {
        TotalSum sum;
        AddToTotal(sum, quantity, amount);
        return QStringLiteral("%1%2 dans le total, car %3").arg(prefix, FrenchAmount(TotalText(sum)), miscounts.join(QStringLiteral(" et ")));
    }
    // Without miscounts, both texts must be plain numbers and AddToTotal must accept them, else
    // the record gets no product line.
    if (!IsNumber(quantity) || !IsNumber(amount))
        return QString();
    TotalSum sum;
    if (!AddToTotal(sum, quantity, amount))
        return QString();
    return QStringLiteral("%1 × %2 = %3%4")
        .arg(FrenchAmount(quantity.trimmed()), FrenchAmount(amount.trimmed()), prefix, FrenchAmount(TotalText(sum)));
}

QString ProblemText(const CatalogueRecord &record, const CataloguePhoto &photo, PhotoState state)
{
    // Any state other than Missing or OutsideFolder is written as unreadable, including a found
    // photo whose decoding failed.
    const QString what = state == PhotoState::Missing         ? QStringLiteral("introuvable dans PHOTOS")
                         : state == PhotoState::OutsideFolder ? QStringLiteral("hors du dossier PHOTOS, non ouverte")
                                                              : QStringLiteral("illisible");
    return QStringLiteral("%1 : photo « %2 » %3").arg(RecordName(record.Record), photo.Name, what);
}

// The photo at the top of its square, centred across it; a framed note in
// its place when it cannot be shown.
void DrawPhoto(Sheet &sheet, const CatalogueRecord &record, const CataloguePhoto &photo, double left, double top)
{
    PhotoState state = photo.State;
    if (state == PhotoState::None)
        return;
    // The counting pass returns here without taking an image, so only the drawing pass calls
    // NextPrintedPhoto, once per found photo, in record and photo order, matching the jobs built
    // in DrawCatalogue.
    if (state == PhotoState::Found) {
        const QSizeF size = FittedSize(photo.Pixels, QSizeF(PhotoBox, PhotoBox));
        if (!sheet.Painter)
            return;
        const QImage image = NextPrintedPhoto(*sheet.Photos);
        if (!image.isNull()) {
            // Top-aligned and centred across: a fit 41.25 mm wide starts (55 − 41.25) / 2 = 6.875
            // mm from the square's left.
            sheet.Painter->drawImage(DotsRect(sheet, left + (PhotoBox - size.width()) / 2, top, size.width(), size.height()),
                                     image);
            return;
        }
        // A photo that fails to decode is framed and listed like one known to be unreadable.
        state = PhotoState::Unreadable;
    }
    // Photos already known to be missing, outside or unreadable are listed in the counting pass
    // too.
    sheet.Problems.append(ProblemText(record, photo, state));
    if (!sheet.Painter)
        return;
    sheet.Painter->setPen(QPen(QColor(170, 170, 170), Dots(sheet, 0.3)));
    // The frame is three quarters of the square's height; its two lines sit just above and below
    // its middle, 0.375 × 55 mm down.
    sheet.Painter->drawRect(DotsRect(sheet, left, top, PhotoBox, PhotoBox * 0.75));
    sheet.Painter->setPen(Qt::black);
    Write(sheet, left + 2, top + PhotoBox * 0.375 - 6, PhotoBox - 4, 6, Font(9),
          state == PhotoState::Missing ? QStringLiteral("Photo introuvable") : QStringLiteral("Photo illisible"),
          Qt::AlignHCenter);
    Write(sheet, left + 2, top + PhotoBox * 0.375, PhotoBox - 4, 6, Font(9), photo.Name, Qt::AlignHCenter);
}

// The photos after the first, three a row; a row that does not fit goes to
// the next page under the record's name, so that every photo says whose it is.
void DrawMorePhotos(Sheet &sheet, const CatalogueRecord &record)
{
    // i steps through photo indexes 1, 4, 7 and on: with five photos, the rows hold photos 1 to 3,
    // then 4.
    for (size_t i = 1; i < record.Photos.size(); i += 3) {
        // A row needs PhotoBox, 55 mm, below Y; each row then moves Y by 60.5 mm.
        if (sheet.Y + PhotoBox > Bottom) {
            StartPage(sheet);
            Write(sheet, Left, sheet.Y, Right - Left, HeadingHeight, Font(11, true),
                  RecordName(record.Record) + QStringLiteral(" (suite)"));
            sheet.Y += HeadingHeight + 2;
        }
        // Columns start at Left + c × 62.5 mm: 15, 77.5 and 140 mm.
        for (size_t c = 0; c < 3 && i + c < record.Photos.size(); ++c)
            DrawPhoto(sheet, record, record.Photos[i + c], Left + double(c) * (PhotoBox + PhotoGap), sheet.Y);
        sheet.Y += PhotoBox + 5.5;
    }
}

void DrawRecord(Sheet &sheet, const CatalogueContent &content, const CatalogueRecord &record)
{
    // The block's height is reserved first, so that the first photo, the heading and the fields
    // stay on one page.
    Need(sheet, BlockHeight);
    const double top = sheet.Y;
    if (!record.Photos.empty())
        DrawPhoto(sheet, record, record.Photos.front(), Left, top);
    Write(sheet, TextLeft, top, Right - TextLeft, HeadingHeight, Font(11, true), RecordName(record.Record));
    const double valueLeft = TextLeft + CaptionWidth;
    double y = top + HeadingHeight;
    // Only the fields the print flags show get a line: the caption in a 37 mm column, then the
    // value.
    for (int f = 1; f <= FieldsPerRecord; ++f) {
        if (!FieldIsPrinted(f))
            continue;
        Write(sheet, TextLeft, y, CaptionWidth - 1, LineHeight, Font(TextSize), content.Captions[f - 1]);
        Write(sheet, valueLeft, y, Right - valueLeft, LineHeight, Font(TextSize),
              QStringLiteral(":  ") + record.Fields[f - 1]);
        y += LineHeight;
    }
    const QString product = Product(record, content.TotalPrefix);
    // The quantity × price line goes right under the last field printed.
    if (!product.isEmpty()) {
        Write(sheet, TextLeft, y, CaptionWidth - 1, LineHeight, Font(TextSize),
              content.Captions[QuantityField - 1] + QStringLiteral(" × ") + content.Captions[AmountField - 1]);
        Write(sheet, valueLeft, y, Right - valueLeft, LineHeight, Font(TextSize), QStringLiteral(":  ") + product);
    }
    // Y moves by BlockPitch whatever the number of fields, then past the extra photo rows; the
    // grey line falls 2.5 mm above the new Y, in the gap.
    sheet.Y = top + BlockPitch;
    DrawMorePhotos(sheet, record);
    Rule(sheet, sheet.Y - 2.5);
}

// The summary table's columns: the record, the first field, quantity, price
// and what the record adds to the total.
constexpr double ColumnLeft[] = {Left, Left + 22, Left + 112, Left + 132, Left + 156, Right};

void Row(Sheet &sheet, const QStringList &cells, bool bold)
{
    // Five cells between six edges at 15, 37, 127, 147, 171 and 195 mm; quantity, price and amount
    // align right, and a missing cell is an empty text.
    for (int c = 0; c < 5; ++c)
        Write(sheet, ColumnLeft[c] + 0.5, sheet.Y, ColumnLeft[c + 1] - ColumnLeft[c] - 1, LineHeight,
              Font(TextSize, bold), cells.value(c), c >= 2 ? Qt::AlignRight : Qt::AlignLeft);
    sheet.Y += LineHeight;
}

void TableHeading(Sheet &sheet, const CatalogueContent &content)
{
    Row(sheet, {QStringLiteral("Fiche"), content.Captions[0], content.Captions[QuantityField - 1],
                content.Captions[AmountField - 1], QStringLiteral("Montant")}, true);
    // The line under the heading and the 1 mm after it come back on every page the table runs
    // onto, through NeedRows.
    Rule(sheet, sheet.Y);
    sheet.Y += 1;
}

// A new page repeats the columns' heading.
void NeedRows(Sheet &sheet, const CatalogueContent &content, int rows)
{
    // rows × 5.5 mm must fit above Bottom, else a new page starts and repeats the heading.
    if (sheet.Y + rows * LineHeight <= Bottom)
        return;
    StartPage(sheet);
    TableHeading(sheet, content);
}

void DrawSummary(Sheet &sheet, const CatalogueContent &content)
{
    Write(sheet, Left, sheet.Y, Right - Left, 9, Font(14, true), QStringLiteral("Récapitulatif"));
    sheet.Y += 11;
    TableHeading(sheet, content);
    const int field = content.GroupField;
    // With GroupField 0 no group heading and no subtotal are drawn.
    const QString caption = field > 0 ? content.Captions[field - 1] : QString();
    for (const SummaryGroup &group : SummaryGroups(content.Records, field)) {
        if (field > 0) {
            // Room for two rows keeps a group's heading from being left alone at the foot of a
            // page without its first row.
            NeedRows(sheet, content, 2);
            sheet.Y += 1.5;
            Write(sheet, Left, sheet.Y, Right - Left, LineHeight, Font(TextSize + 1, true),
                  QStringLiteral("%1 : %2").arg(caption, group.Value.isEmpty() ? QStringLiteral("(vide)") : group.Value));
            sheet.Y += LineHeight;
        }
        for (size_t r : group.Rows) {
            NeedRows(sheet, content, 1);
            const CatalogueRecord &record = content.Records[r];
            const QString amount = RecordAmount(record);
            // section(' ', 1) drops the first word of the record's name and keeps the rest; a
            // record with no amount leaves its last cell empty rather than showing the prefix
            // alone.
            Row(sheet, {RecordName(record.Record).section(QLatin1Char(' '), 1), record.Fields[0],
                        FrenchAmount(record.Fields[QuantityField - 1]), FrenchAmount(record.Fields[AmountField - 1]),
                        amount.isEmpty() ? QString() : content.TotalPrefix + amount}, false);
        }
        if (field > 0) {
            NeedRows(sheet, content, 1);
            Write(sheet, Left, sheet.Y, Right - Left - 0.5, LineHeight, Font(TextSize, true),
                  QStringLiteral("Sous-total %1 : %2%3")
                      .arg(group.Value.isEmpty() ? QStringLiteral("(vide)") : group.Value, content.TotalPrefix,
                           group.Subtotal),
                  Qt::AlignRight);
            sheet.Y += LineHeight;
        }
    }
    if (TotalIsPrinted) {
        Need(sheet, 14);
        Rule(sheet, sheet.Y + 1);
        Write(sheet, Left, sheet.Y + 3, Right - Left, 9, Font(13, true), content.TotalLine, Qt::AlignRight);
        sheet.Y += 14;
    }
}

void DrawEnd(Sheet &sheet)
{
    if (sheet.Problems.isEmpty())
        return;
    // Room for the heading and one problem line, so the heading never sits alone at the foot of a
    // page.
    Need(sheet, 8 + LineHeight);
    Write(sheet, Left, sheet.Y, Right - Left, 8, Font(11, true), QStringLiteral("Fiches dont une photo n'a pu être mise :"));
    sheet.Y += 8;
    for (const QString &problem : sheet.Problems) {
        Need(sheet, LineHeight);
        Write(sheet, Left, sheet.Y, Right - Left, LineHeight, Font(TextSize), problem);
        sheet.Y += LineHeight;
    }
}

void Lay(Sheet &sheet, const CatalogueContent &content, const std::function<void(int, int)> &progress)
{
    // Title and summary each start their own page; the records start a fresh page only when there
    // is at least one, and the problem list follows the last record.
    StartPage(sheet);
    DrawTitlePage(sheet, content);
    StartPage(sheet);
    DrawSummary(sheet, content);
    const int count = int(content.Records.size());
    if (count > 0)
        StartPage(sheet);
    for (int i = 0; i < count; ++i) {
        DrawRecord(sheet, content, content.Records[size_t(i)]);
        // Progress is reported only in the drawing pass, once per record placed.
        if (sheet.Painter && progress)
            progress(i + 1, count);
    }
    DrawEnd(sheet);
}

} // namespace

CatalogueOutcome DrawCatalogue(QPdfWriter &writer, const CatalogueContent &content, int photoDotsPerInch,
                               const std::function<void(int done, int count)> &progress)
{
    CatalogueOutcome outcome;
    // The first pass counts the pages with no painter, so that the footers can say « page N / M ».
    Sheet counting(writer);
    Lay(counting, content, progress);

    // The jobs follow the order in which DrawPhoto asks for images: records in turn, each one's
    // photos from the first, found ones only.
    std::vector<PrintedPhotoJob> jobs;
    for (const CatalogueRecord &record : content.Records) {
        for (const CataloguePhoto &photo : record.Photos) {
            if (photo.State == PhotoState::Found)
                jobs.push_back({photo, FittedSize(photo.Pixels, QSizeF(PhotoBox, PhotoBox))});
        }
    }
    PrintedPhotoQueue photos;
    // Decoding starts before the painter opens, so the first photos are on their way while the
    // title and summary pages are drawn.
    StartPrintedPhotos(photos, std::move(jobs), photoDotsPerInch);

    QPainter painter;
    // If the PDF cannot be started, the default outcome is returned.
    if (!painter.begin(&writer))
        return outcome;
    // Drawing starts from page 0 again, with the counted pages as PageCount for the footers.
    Sheet drawing(writer, &painter, &photos, counting.Page);
    Lay(drawing, content, progress);
    painter.end();
    // Pages and problems come from the drawing pass, the only one that also sees photos whose
    // decoding failed.
    outcome.Pages = drawing.Page;
    outcome.PhotoProblems = drawing.Problems;
    return outcome;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/tableur/csvreader.h"

#include "register/cp1252.h"

#include <QStringDecoder>

namespace {

// Where a byte breaks UTF-8, and whether any sequence of several bytes is sound.
struct Utf8Check
{
    // This stays −1 when every byte belongs to a sound sequence.
    qsizetype FirstBadByte = -1;
    bool HasMultiByte = false;
};

// The length of the sound UTF-8 sequence at `at`, or 0.
int Utf8SequenceLength(const QByteArray &bytes, qsizetype at)
{
    // Bytes past the end read as 0, which is never a continuation byte, so a sequence cut off by
    // the end of the data gives 0.
    const auto byte = [&bytes](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0u; };
    const uchar lead = byte(at);
    int length = 0;
    uint lowest = 0, value = 0;
    if (lead < 0x80)
        return 1;
    // Lead bytes C0 and C1 are left out, since they could only encode values below 0x80. `lowest`
    // is the smallest code point that needs this many bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, lowest = 0x80, value = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, lowest = 0x800, value = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, lowest = 0x10000, value = lead & 0x07;
    else
        return 0;
    for (int i = 1; i < length; ++i) {
        const uchar next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // Example: E0 80 80 decodes to 0, below 0x800, so it is overlong and gives 0. Lead byte F4
    // followed by 90 or more goes past 0x10FFFF and is refused too, as are the surrogates D800 to
    // DFFF.
    return value < lowest || value > 0x10FFFF || surrogate ? 0 : length;
}

// The whole file is looked at: a bad byte early on does not make the
// accents written after it in UTF-8 count for nothing.
Utf8Check CheckUtf8(const QByteArray &bytes, qsizetype from)
{
    Utf8Check check;
    for (qsizetype at = from; at < bytes.size();) {
        const int length = Utf8SequenceLength(bytes, at);
        // Only the first bad byte is kept, but the scan goes on so that later multi-byte sequences
        // still set HasMultiByte.
        if (length == 0 && check.FirstBadByte < 0)
            check.FirstBadByte = at;
        check.HasMultiByte = check.HasMultiByte || length > 1;
        // A bad byte moves the scan on by one, so it resumes at the next byte.
        at += qMax(length, 1);
    }
    return check;
}

struct Decoded
{
    QString Text;
    qsizetype BadByte = -1;   // the first byte that breaks UTF-8 in a UTF-8 file
    QString Problem;          // a fault of the whole file
};

bool IsWorkbook(const QByteArray &bytes)
{
    // These are the ZIP signature (.ods, .xlsx) and the compound-file signature (.xls).
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0"));
}

Decoded DecodedText(const QByteArray &bytes)
{
    Decoded decoded;
    const QByteArray utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
    // Byte-order marks are checked before the null-byte test, because UTF-16 text is full of zero
    // bytes.
    const bool littleEnd = bytes.startsWith(QByteArrayLiteral("\xFF\xFE")), bigEnd = bytes.startsWith(QByteArrayLiteral("\xFE\xFF"));
    if (littleEnd || bigEnd) {
        QStringDecoder utf16(littleEnd ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        decoded.Text = utf16.decode(bytes.mid(2));
        // An odd byte count leaves half a code unit at the end.
        if (utf16.hasError() || bytes.size() % 2 != 0)
            decoded.Problem = QStringLiteral("le fichier s'annonce en UTF-16 mais ne l'est pas jusqu'au bout ; enregistrez-le de nouveau depuis le tableur");
        return decoded;
    }
    if (IsWorkbook(bytes)) {
        decoded.Problem = QStringLiteral("c'est un classeur (.ods, .xlsx, .xls), pas un fichier CSV ; dans le tableur, "
                                         "enregistrez-le sous le type « Texte CSV »");
        return decoded;
    }
    if (bytes.contains('\0')) {
        decoded.Problem = QStringLiteral("ce n'est pas un fichier CSV : il contient des octets nuls, comme un fichier binaire "
                                         "(ou un texte UTF-16 sans marque d'ordre des octets)");
        return decoded;
    }
    const bool marked = bytes.startsWith(utf8Mark);
    const qsizetype start = marked ? utf8Mark.size() : 0;
    const Utf8Check check = CheckUtf8(bytes, start);
    if (check.FirstBadByte < 0) {
        decoded.Text = QString::fromUtf8(bytes.mid(start));
    } else if (marked || check.HasMultiByte) {
        // UTF-8 but for this byte: read as Windows-1252, every accent would be wrong.
        decoded.BadByte = check.FirstBadByte;
        // Only the text before the bad byte is kept. ReadCsvTable uses it to place the byte in
        // rows and columns.
        decoded.Text = QString::fromUtf8(bytes.mid(start, check.FirstBadByte - start));
    } else {
        // With no mark and no multi-byte sequence, the file is plain ASCII plus bytes that are not
        // UTF-8, so it is read as Windows-1252.
        decoded.Text = DecodeCp1252(bytes);
    }
    return decoded;
}

// The separator the first row uses most, quoted text left out; ";" when none.
QChar DetectSeparator(const QString &text)
{
    // Only the first row is counted. A doubled quote toggles `quoted` twice and leaves it
    // unchanged.
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
            break;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tabs;
    }
    // Ties fall back to ";": a tab needs strictly more than the semicolons, and a comma needs
    // strictly more than the semicolons. Example: "a,b;c" has one of each and gives ";".
    if (tabs > semicolons && tabs >= commas)
        return QLatin1Char('\t');
    if (commas > semicolons)
        return QLatin1Char(',');
    return QLatin1Char(';');
}

struct Reader
{
    const QString &Text;
    QChar Separator;
    qsizetype At = 0;

    bool AtEnd() const { return At >= Text.size(); }
    // The caller must check AtEnd first.
    QChar Peek() const { return Text.at(At); }

    // Steps over a line end (CR LF, LF or CR) if there is one here.
    bool SkipLineEnd()
    {
        if (AtEnd())
            return false;
        if (Peek() == QLatin1Char('\r')) {
            ++At;
            // CR LF counts as a single line end.
            if (!AtEnd() && Peek() == QLatin1Char('\n'))
                ++At;
        } else if (Peek() == QLatin1Char('\n')) {
            ++At;
        } else {
            return false;
        }
        return true;
    }

    bool AtFieldEnd() const
    {
        return AtEnd() || Peek() == Separator || Peek() == QLatin1Char('\r') || Peek() == QLatin1Char('\n');
    }
};

enum class QuoteEnd { Closed, NeverClosed, TextAfter };

// One quoted field, from its opening quote to its closing one.
QuoteEnd ReadQuoted(Reader &reader, QString *field)
{
    // This skips the opening quote.
    ++reader.At;
    while (!reader.AtEnd()) {
        const QChar c = reader.Peek();
        ++reader.At;
        if (c != QLatin1Char('"')) {
            field->append(c);
        } else if (!reader.AtEnd() && reader.Peek() == QLatin1Char('"')) {
            field->append(c);
            ++reader.At;
        } else {
            // A closing quote must be followed by a separator, a line end or the end of the text.
            return reader.AtFieldEnd() ? QuoteEnd::Closed : QuoteEnd::TextAfter;
        }
    }
    return QuoteEnd::NeverClosed;
}

// The rows of `text`; a text cut short (`partial`) ends without a fault, and
// *endsRow says whether its last row ended with a line break.
CsvTable ReadRows(const QString &text, QChar separator, bool partial, bool *endsRow = nullptr)
{
    CsvTable table;
    Reader reader{text, separator};
    while (!reader.AtEnd()) {
        CsvTableRow row;
        // Rows are numbered from 1 by records, not by lines, so a line break inside quotes does
        // not advance the count.
        row.Row = int(table.Rows.size()) + 1;
        for (;;) {
            QString field;
            if (!reader.AtEnd() && reader.Peek() == QLatin1Char('"')) {
                const QuoteEnd end = ReadQuoted(reader, &field);
                // In a text cut short, a quote still open at the cut is expected and is not a
                // fault.
                if (end != QuoteEnd::Closed && !(partial && end == QuoteEnd::NeverClosed)) {
                    table.ErrorRow = row.Row;
                    table.ErrorColumn = int(row.Cells.size()) + 1;
                    table.Problem = end == QuoteEnd::NeverClosed
                                        ? QStringLiteral("un guillemet ouvert n'est jamais fermé")
                                        : QStringLiteral("du texte suit le guillemet fermant (un guillemet dans un texte entre guillemets s'écrit \"\")");
                    return table;
                }
            } else {
                while (!reader.AtFieldEnd())
                    field.append(text.at(reader.At++));
            }
            row.Cells.append(field);
            // A last row with no line break still ends here. A trailing line break adds no empty
            // row, because the outer loop stops. Empty text gives no rows and Ok.
            if (reader.AtEnd())
                break;
            if (reader.SkipLineEnd()) {
                if (endsRow)
                    *endsRow = reader.AtEnd();
                break;
            }
            // This is reached only when AtFieldEnd holds and no line end was found, so the
            // character is the separator.
            ++reader.At;  // the separator
        }
        table.Rows.append(row);
    }
    table.Ok = true;
    return table;
}

} // namespace

CsvTable ReadCsvTable(const QByteArray &bytes)
{
    const Decoded decoded = DecodedText(bytes);
    if (!decoded.Problem.isEmpty()) {
        CsvTable table;
        table.Problem = decoded.Problem;
        return table;
    }
    // When a bad byte was found, the separator is guessed from the text before it.
    const QChar separator = DetectSeparator(decoded.Text);
    if (decoded.BadByte < 0)
        return ReadRows(decoded.Text, separator, false);
    // The rows up to the bad byte say where it stands in the spreadsheet.
    bool endsRow = false;
    CsvTable table = ReadRows(decoded.Text, separator, true, &endsRow);
    table.Ok = false;
    // Example: text before the bad byte "a;b\r\nc" gives endsRow false. The bad byte then lies in
    // row 2, column 1, the last cell read, and that incomplete row is dropped. The text "a;b\r\n"
    // puts it at row 2, column 1; empty text puts it at row 1, column 1.
    if (table.Rows.isEmpty() || endsRow) {
        table.ErrorRow = int(table.Rows.size()) + 1;
        table.ErrorColumn = 1;
    } else {
        table.ErrorRow = table.Rows.constLast().Row;
        table.ErrorColumn = int(table.Rows.constLast().Cells.size());
        table.Rows.removeLast();
    }
    // BadByte indexes the raw bytes, byte-order mark included, so it picks the very byte that
    // failed. The byte is shown in uppercase hexadecimal.
    table.Problem = QStringLiteral("l'octet 0x%1 n'est pas de l'UTF-8, alors que le reste du fichier l'est ; enregistrez le fichier "
                                   "en UTF-8 depuis le tableur ou l'éditeur, ou corrigez ce caractère")
                        .arg(QString::number(uchar(bytes.at(decoded.BadByte)), 16).toUpper());
    return table;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/tableur/csvreader.h"

#include "register/cp1252.h"

#include <QStringDecoder>

namespace {

QString DecodedText(const QByteArray &bytes)
{
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeCp1252(bytes);
}

// The separator the first row uses most, quoted text left out; ";" when none.
QChar DetectSeparator(const QString &text)
{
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
    int Line = 1;

    bool AtEnd() const { return At >= Text.size(); }
    QChar Peek() const { return Text.at(At); }

    // Steps over a line end (CR LF, LF or CR) if there is one here.
    bool SkipLineEnd()
    {
        if (AtEnd())
            return false;
        if (Peek() == QLatin1Char('\r')) {
            ++At;
            if (!AtEnd() && Peek() == QLatin1Char('\n'))
                ++At;
        } else if (Peek() == QLatin1Char('\n')) {
            ++At;
        } else {
            return false;
        }
        ++Line;
        return true;
    }

    bool AtFieldEnd() const
    {
        return AtEnd() || Peek() == Separator || Peek() == QLatin1Char('\r') || Peek() == QLatin1Char('\n');
    }
};

// One quoted field, from its opening quote to its closing one.
bool ReadQuoted(Reader &reader, QString *field, QString *problem)
{
    const int startLine = reader.Line;
    ++reader.At;
    for (;;) {
        if (reader.AtEnd()) {
            reader.Line = startLine;
            *problem = QStringLiteral("un guillemet ouvert n'est jamais fermé");
            return false;
        }
        const QChar c = reader.Peek();
        if (c == QLatin1Char('"')) {
            ++reader.At;
            if (!reader.AtEnd() && reader.Peek() == QLatin1Char('"')) {
                field->append(c);
                ++reader.At;
                continue;
            }
            if (!reader.AtFieldEnd()) {
                *problem = QStringLiteral("du texte suit le guillemet fermant (un guillemet dans un texte entre guillemets s'écrit \"\")");
                return false;
            }
            return true;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            const qsizetype from = reader.At;
            reader.SkipLineEnd();
            field->append(reader.Text.mid(from, reader.At - from));
            continue;
        }
        field->append(c);
        ++reader.At;
    }
}

} // namespace

CsvTable ReadCsvTable(const QByteArray &bytes)
{
    CsvTable table;
    const QString text = DecodedText(bytes);
    Reader reader{text, DetectSeparator(text)};
    while (!reader.AtEnd()) {
        CsvTableRow row;
        row.Line = reader.Line;
        for (;;) {
            QString field;
            if (!reader.AtEnd() && reader.Peek() == QLatin1Char('"')) {
                QString problem;
                if (!ReadQuoted(reader, &field, &problem)) {
                    table.ErrorLine = reader.Line;
                    table.ErrorColumn = int(row.Cells.size()) + 1;
                    table.Problem = problem;
                    return table;
                }
            } else {
                while (!reader.AtFieldEnd())
                    field.append(text.at(reader.At++));
            }
            row.Cells.append(field);
            if (reader.AtEnd() || reader.SkipLineEnd())
                break;
            ++reader.At;  // the separator
        }
        table.Rows.append(row);
    }
    table.Ok = true;
    return table;
}

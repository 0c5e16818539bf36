// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/importer/importrows.h"

#include "outils/tableur/showntext.h"
#include "outils/tableur/titles.h"
#include "register/cp1252.h"
#include "register/photolist.h"
#include "register/total.h"

namespace {

// Column codes: 1 to FieldsPerRecord for fields, this one for the mark, 0 for unused. Code minus 1
// indexes HasColumn and Titles, where the mark sits at FieldsPerRecord.
constexpr int MarkColumn = FieldsPerRecord + 1;
constexpr int UnusedColumn = 0;

// A blank title is named by the column's number counted from 1.
QString ColumnName(const QStringList &header, int column)
{
    const QString name = header.value(column);
    return name.trimmed().isEmpty() ? QStringLiteral("n° %1").arg(column + 1) : QStringLiteral("« %1 »").arg(ShownText(name));
}

// Starts at row 1, past the titles; value() makes a short row count as empty in that column.
bool ColumnIsEmpty(const CsvTable &table, int column)
{
    for (qsizetype i = 1; i < table.Rows.size(); ++i)
        if (!table.Rows[i].Cells.value(column).isEmpty())
            return false;
    return true;
}

QString UnknownColumn(int row, const QString &column, const QStringList &captions)
{
    return QStringLiteral("ligne %1 : la colonne %2 ne correspond à aucun champ de VORNIKEL.CFG.\nTitres reconnus : %3 et %4.")
        .arg(row).arg(column, captions.join(QStringLiteral(", ")), MarkTitle(captions));
}

QString ColumnTwice(int row, const QString &column, const QString &name, const QStringList &captions)
{
    QString problem = QStringLiteral("ligne %1 : la colonne %2 figure deux fois.").arg(row).arg(column);
    // When MarkTitles lacks « Marque », a field owns that title, so a second « Marque » column was
    // most likely meant for the mark.
    if (FoldedTitle(name) == FoldedTitle(QStringLiteral("Marque")) && !MarkTitles(captions).contains(QStringLiteral("Marque")))
        problem += QStringLiteral("\nUn champ s'appelle « Marque » : nommez la colonne de la marque d'impression « %1 ».").arg(MarkTitle(captions));
    return problem;
}

// The field (1 to 10), MarkColumn or UnusedColumn for each header cell.
bool MapColumns(const CsvTable &table, const QStringList &captions, QList<int> *columns, QStringList *header, QString *problem)
{
    // titles[i] holds the accepted folded titles for column code i + 1; the mark, last, can have
    // several.
    QList<QStringList> titles;  // the folded titles of field f at f - 1, the mark's last
    for (const QString &caption : captions)
        titles.append(QStringList{FoldedTitle(caption)});
    titles.append(QStringList());
    for (const QString &title : MarkTitles(captions))
        titles.last().append(FoldedTitle(title));
    const CsvTableRow &first = table.Rows.at(0);
    // Each title cell takes the first code it matches that no earlier cell has claimed. A repeated
    // title finds its code taken and ends as known but unmatched.
    for (int c = 0; c < first.Cells.size(); ++c) {
        const QString name = TextFromCell(first.Cells[c]);
        header->append(name);
        const QString folded = FoldedTitle(name);
        int match = UnusedColumn;
        bool known = false;
        // The loop stops at the first free match. `known` records whether the title matched at
        // all, even a code already claimed, and so chooses between the two messages.
        for (int i = 0; i < titles.size() && match == UnusedColumn; ++i) {
            known = known || titles[i].contains(folded);
            if (titles[i].contains(folded) && !columns->contains(i + 1))
                match = i + 1;
        }
        // An untitled column with no content anywhere is kept as unused; any other unmatched
        // column refuses the whole file.
        if (match == UnusedColumn && !(name.trimmed().isEmpty() && ColumnIsEmpty(table, c))) {
            *problem = known ? ColumnTwice(first.Row, ColumnName(*header, c), name, captions)
                             : UnknownColumn(first.Row, ColumnName(*header, c), captions);
            return false;
        }
        columns->append(match);
    }
    return true;
}

QString ControlCharacterProblem(QChar c)
{
    return QStringLiteral("le texte contient un caractère de contrôle (%1), qu'une fiche ne peut pas garder").arg(ShownText(c));
}

// Why `text` cannot go into field `field`, or nothing.
// Each photo names a file of PHOTOS: a path would have the window open a
// file elsewhere. An empty name between two "," names nothing.
QString PhotoNameProblem(const QString &list)
{
    for (const QString &name : SplitPhotoList(list)) {
        if (!name.isEmpty() && !IsPlainPhotoName(name))
            return QStringLiteral("le nom de photo « %1 » n'est pas celui d'un fichier du dossier PHOTOS ; un nom de photo ne "
                                  "contient ni « / » ni « \\ » et ne vaut pas « .. »").arg(ShownText(name));
    }
    return QString();
}

// The checks run in this order: control characters, characters outside Windows-1252, length, then
// photo names. The first fault found is the one reported.
QString FieldProblem(const QString &text, int field)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (IsControlCharacter(c))
            return ControlCharacterProblem(c);
        if (!IsCp1252Character(c)) {
            // A character outside the 16-bit range is two QChars; both are shown, and toUcs4 gives
            // its full code point, padded to at least 4 hex digits, such as U+0142.
            const qsizetype width = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, width);
            return QStringLiteral("le caractère « %1 » (U+%2) n'existe pas en Windows-1252, le jeu de caractères du registre")
                .arg(ShownText(character))
                .arg(character.toUcs4().value(0), 4, 16, QLatin1Char('0'));
        }
    }
    // FieldMaxLength is indexed by field number minus 1.
    const int maxLength = FieldMaxLength[field - 1];
    if (text.size() > maxLength)
        return QStringLiteral("%1 caractères, le champ en contient au plus %2").arg(text.size()).arg(maxLength);
    if (field == PhotoField)
        return PhotoNameProblem(text);
    return QString();
}

// A card's fields are boxes of one line: a tab or a line break comes in only
// where the card holds that very text already, so that a register exported
// and imported back stays as it was.
QString LineBreakProblem(const QString &text)
{
    // Called only when the text differs from what the record already holds, so an exported
    // register imported back passes.
    for (const QChar c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return ControlCharacterProblem(c);
    }
    return QString();
}

// Tests the raw cells, before TextFromCell.
bool AllEmpty(const QStringList &cells)
{
    for (const QString &cell : cells)
        if (!cell.isEmpty())
            return false;
    return true;
}

// A cell beyond the titled columns.
QString CellWithoutColumn(int row, int column, const QString &cell)
{
    return QStringLiteral("ligne %1, colonne n° %2 : « %3 » est dans une colonne sans titre.").arg(row).arg(column + 1).arg(ShownText(cell));
}

// Cells past the header map to UnusedColumn and must be empty. Text fields are checked here.
// Quantity and price keep their raw text, to be converted and checked in RecordFromRow against the
// target record.
bool ReadRow(const CsvTableRow &row, const QList<int> &columns, const QStringList &header, ImportedRow *imported, QString *problem)
{
    for (int c = 0; c < row.Cells.size(); ++c) {
        const QString &cell = row.Cells[c];
        const int target = columns.value(c, UnusedColumn);
        if (target == UnusedColumn) {
            if (cell.isEmpty())
                continue;
            *problem = CellWithoutColumn(row.Row, c, cell);
            return false;
        }
        const QString text = TextFromCell(cell);
        if (target == MarkColumn) {
            // Only « 0 », « 1 » or an empty cell are accepted; empty gives 0.
            if (text != QLatin1String("0") && text != QLatin1String("1") && !text.isEmpty()) {
                *problem = QStringLiteral("ligne %1, colonne %2 : « %3 » n'est pas une marque ; elle vaut 1 (à imprimer), 0 ou rien.")
                               .arg(row.Row).arg(ColumnName(header, c), ShownText(text));
                return false;
            }
            imported->Data.Mark = text == QLatin1String("1") ? 1 : 0;
            continue;
        }
        const bool number = target == QuantityField || target == AmountField;
        const QString fault = number ? QString() : FieldProblem(text, target);
        if (!fault.isEmpty()) {
            *problem = QStringLiteral("ligne %1, colonne %2 : %3.").arg(row.Row).arg(ColumnName(header, c), fault);
            return false;
        }
        imported->Data.Fields[target - 1] = text;
    }
    return true;
}

// The quantity or price `incoming` stands for, given the record's `stored` text.
bool NumberText(const QString &incoming, const QString &stored, int field, NumberForm form, QString *text)
{
    QString plain;
    if (incoming == stored) {
        *text = stored;
    } else if (incoming.isEmpty()) {
        *text = BlankRecordData().Fields[field - 1];
    } else if (ReadNumber(incoming, form, &plain)) {
        // A spreadsheet shows 129.90 as 129,9: the same number keeps the form it was typed in.
        *text = IsPlainNumber(stored) && LeadingNumber(stored) == LeadingNumber(plain) ? stored : plain;
    } else {
        return false;
    }
    return true;
}

// The examples follow the number form chosen for the file, comma or point.
QString NotANumber(const ImportedRows &rows, const ImportedRow &row, int field)
{
    const bool point = rows.Form == NumberForm::Point;
    const QString example = field == QuantityField
                                ? (point ? QStringLiteral("« 3 », « 2.5 » ou « 1,000 »") : QStringLiteral("« 3 », « 2,5 » ou « 1 000 »"))
                                : (point ? QStringLiteral("« 129.90 », « 1,234.50 », « $129.90 » ou « (5.00) »")
                                         : QStringLiteral("« 129,90 », « 1 234,50 », « 129,90 € » ou « (5,00) »"));
    return QStringLiteral("ligne %1, colonne « %2 » : « %3 » n'est pas un nombre ; on écrit par exemple %4.")
        .arg(row.Row).arg(ShownText(rows.Titles[field - 1]), ShownText(row.Data.Fields[field - 1]), example);
}

} // namespace

// The quantity field and the mark are ignored, so a record holding only a quantity counts as empty
// and can be filled.
bool IsEmptyRecord(const RecordData &data)
{
    for (int f = 1; f <= FieldsPerRecord; ++f)
        if (f != QuantityField && !data.Fields[f - 1].isEmpty())
            return false;
    return true;
}

// Row 0 holds the titles. Empty rows after the last row with text are dropped, while empty rows
// before it are kept and marked Blank. The first faulty row stops the reading with Ok false and
// Problem set.
ImportedRows RowsFromTable(const CsvTable &table, const QStringList &captions, NumberForm form)
{
    ImportedRows result;
    result.Form = form;
    result.Captions = captions;
    if (table.Rows.isEmpty()) {
        result.Problem = QStringLiteral("le fichier est vide : il lui faut au moins la ligne des titres.");
        return result;
    }
    QList<int> columns;
    QStringList header;
    if (!MapColumns(table, captions, &columns, &header, &result.Problem))
        return result;
    // Titles keeps each column's title as typed, for the messages.
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c] != UnusedColumn) {
            result.HasColumn[columns[c] - 1] = true;
            result.Titles[columns[c] - 1] = header[c];
        }
    }
    // If no row has text, lastWithText stays 0, no row is read, and the result is Ok with no rows.
    qsizetype lastWithText = 0;
    for (qsizetype i = 1; i < table.Rows.size(); ++i)
        if (!AllEmpty(table.Rows[i].Cells))
            lastWithText = i;
    for (qsizetype i = 1; i <= lastWithText; ++i) {
        const CsvTableRow &row = table.Rows[i];
        // Starts from a blank record, so fields without a column hold the blank record's text.
        ImportedRow imported{row.Row, AllEmpty(row.Cells), BlankRecordData()};
        if (!ReadRow(row, columns, header, &imported, &result.Problem))
            return result;
        result.Rows.append(imported);
    }
    result.Ok = true;
    return result;
}

// The starting record is the current one under `replace`, so fields without a column keep their
// text; otherwise it is blank. Number cells are converted first, then checked with FieldProblem
// like any other text.
bool RecordFromRow(const ImportedRows &rows, const ImportedRow &row, const RecordData &current, bool replace,
                   RecordData *record, QString *problem)
{
    *record = replace ? current : BlankRecordData();
    for (int f = 1; f <= FieldsPerRecord; ++f) {
        if (!rows.HasColumn[f - 1])
            continue;
        const QString &incoming = row.Data.Fields[f - 1];
        if (f != QuantityField && f != AmountField) {
            // The line-break check is skipped when the cell repeats the record's text exactly.
            const QString fault = incoming == current.Fields[f - 1] ? QString() : LineBreakProblem(incoming);
            if (!fault.isEmpty()) {
                *problem = QStringLiteral("ligne %1, colonne « %2 » : %3.").arg(row.Row).arg(ShownText(rows.Titles[f - 1]), fault);
                return false;
            }
            record->Fields[f - 1] = incoming;
            continue;
        }
        QString text;
        if (!NumberText(incoming, current.Fields[f - 1], f, rows.Form, &text)) {
            *problem = NotANumber(rows, row, f);
            return false;
        }
        const QString fault = FieldProblem(text, f);
        if (!fault.isEmpty()) {
            *problem = QStringLiteral("ligne %1, colonne « %2 » : %3.").arg(row.Row).arg(ShownText(rows.Titles[f - 1]), fault);
            return false;
        }
        record->Fields[f - 1] = text;
    }
    // Without a mark column, the starting record's mark stays: the current record's under
    // `replace`, 0 otherwise.
    if (rows.HasColumn[FieldsPerRecord])
        record->Mark = row.Data.Mark;
    return true;
}

// ErrorRow 0 means the problem is tied to no cell; otherwise ErrorColumn counts from 1 and names
// the column by its title in the first row.
QString TableProblem(const CsvTable &table)
{
    if (table.ErrorRow == 0)
        return table.Problem + QLatin1Char('.');
    const QStringList header = table.Rows.isEmpty() ? QStringList() : table.Rows.constFirst().Cells;
    QStringList titles;
    for (const QString &cell : header)
        titles.append(TextFromCell(cell));
    return QStringLiteral("ligne %1, colonne %2 : %3.").arg(table.ErrorRow).arg(ColumnName(titles, table.ErrorColumn - 1), table.Problem);
}

// Lists the captions of the fields with no column, then the mark's title when the mark has none.
QStringList MissingColumns(const ImportedRows &rows)
{
    const QStringList &captions = rows.Captions;
    QStringList missing;
    for (int f = 1; f <= FieldsPerRecord; ++f)
        if (!rows.HasColumn[f - 1])
            missing.append(captions.value(f - 1));
    if (!rows.HasColumn[FieldsPerRecord])
        missing.append(MarkTitle(captions));
    return missing;
}

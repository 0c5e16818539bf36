// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/importer/importrows.h"

#include "register/configfile.h"
#include "register/constants.h"
#include "register/cp1252.h"

namespace {

constexpr int MarkColumn = FieldsPerRecord + 1;
constexpr int UnusedColumn = 0;

// "Date d'achat", "DATE D'ACHAT" and "dated'achat" name the same column.
QString Folded(const QString &caption)
{
    QString folded;
    for (const QChar c : caption.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing && !c.isSpace())
            folded.append(c.toLower());
    }
    return folded;
}

QString ColumnName(const QStringList &header, int column)
{
    const QString name = header.value(column);
    return name.isEmpty() ? QStringLiteral("n° %1").arg(column + 1) : QStringLiteral("« %1 »").arg(name);
}

bool ColumnIsEmpty(const CsvTable &table, int column)
{
    for (qsizetype i = 1; i < table.Rows.size(); ++i)
        if (!table.Rows[i].Cells.value(column).isEmpty())
            return false;
    return true;
}

// The field (1 to 10), MarkColumn or UnusedColumn for each header cell.
bool MapColumns(const CsvTable &table, const Configuration &config, NumberForm form,
                QList<int> *columns, QStringList *header, QString *problem)
{
    QStringList folded;
    for (int f = 1; f <= FieldsPerRecord; ++f)
        folded.append(Folded(config.Value(LineFirstField + f - 1)));
    folded.append(Folded(QStringLiteral("Marque")));
    const QStringList &cells = table.Rows.at(0).Cells;
    for (int c = 0; c < cells.size(); ++c) {
        const QString name = TextFromCell(cells[c], 0, form);
        header->append(name);
        int match = UnusedColumn;
        for (int i = 0; i < folded.size() && match == UnusedColumn; ++i)
            if (folded[i] == Folded(name) && !columns->contains(i + 1))
                match = i + 1;
        if (match == UnusedColumn && !(name.trimmed().isEmpty() && ColumnIsEmpty(table, c))) {
            const bool twice = folded.contains(Folded(name));
            *problem = twice ? QStringLiteral("ligne %1 : la colonne %2 figure deux fois.").arg(table.Rows[0].Line).arg(ColumnName(*header, c))
                             : QStringLiteral("ligne %1 : la colonne %2 ne correspond à aucun champ de VORNIKEL.CFG.\n"
                                              "Titres reconnus : %3 et Marque.")
                                   .arg(table.Rows[0].Line).arg(ColumnName(*header, c))
                                   .arg([&config] {
                                       QStringList captions;
                                       for (int f = 0; f < FieldsPerRecord; ++f)
                                           captions.append(config.Value(LineFirstField + f));
                                       return captions.join(QStringLiteral(", "));
                                   }());
            return false;
        }
        columns->append(match);
    }
    return true;
}

// Why `text` cannot go into field `field`, or nothing.
QString FieldProblem(const QString &text, int field)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsCp1252Character(text.at(i))) {
            const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            return QStringLiteral("le caractère « %1 » (U+%2) n'existe pas en Windows-1252, le jeu de caractères du registre")
                .arg(text.mid(i, width))
                .arg(text.mid(i, width).toUcs4().value(0), 4, 16, QLatin1Char('0'));
        }
    }
    const int maxLength = FieldMaxLength[field - 1];
    if (text.size() > maxLength)
        return QStringLiteral("%1 caractères, le champ en contient au plus %2").arg(text.size()).arg(maxLength);
    return QString();
}

bool AllEmpty(const QStringList &cells)
{
    for (const QString &cell : cells)
        if (!cell.isEmpty())
            return false;
    return true;
}

} // namespace

bool IsEmptyRecord(const RecordData &data)
{
    for (int f = 1; f <= FieldsPerRecord; ++f)
        if (f != QuantityField && !data.Fields[f - 1].isEmpty())
            return false;
    return true;
}

ImportedRows RowsFromTable(const CsvTable &table, const Configuration &config, NumberForm form)
{
    ImportedRows result;
    if (table.Rows.isEmpty()) {
        result.Problem = QStringLiteral("le fichier est vide : il lui faut au moins la ligne des titres.");
        return result;
    }
    QList<int> columns;
    QStringList header;
    if (!MapColumns(table, config, form, &columns, &header, &result.Problem))
        return result;
    for (qsizetype i = 1; i < table.Rows.size(); ++i) {
        const CsvTableRow &row = table.Rows[i];
        if (AllEmpty(row.Cells))
            continue;
        ImportedRow imported{row.Line, BlankRecordData()};
        for (int c = 0; c < row.Cells.size(); ++c) {
            const QString &cell = row.Cells[c];
            const int target = columns.value(c, UnusedColumn);
            if (target == UnusedColumn) {
                if (cell.isEmpty())
                    continue;
                result.Problem = QStringLiteral("ligne %1, colonne n° %2 : « %3 » est dans une colonne sans titre.").arg(row.Line).arg(c + 1).arg(cell);
                return result;
            }
            const QString text = TextFromCell(cell, target, form);
            if (target == MarkColumn) {
                if (text != QLatin1String("0") && text != QLatin1String("1") && !text.isEmpty()) {
                    result.Problem = QStringLiteral("ligne %1, colonne %2 : « %3 » n'est pas une marque ; elle vaut 1 (à imprimer), 0 ou rien.")
                                         .arg(row.Line).arg(ColumnName(header, c), text);
                    return result;
                }
                imported.Data.Mark = text == QLatin1String("1") ? 1 : 0;
                continue;
            }
            const QString problem = FieldProblem(text, target);
            if (!problem.isEmpty()) {
                result.Problem = QStringLiteral("ligne %1, colonne %2 : %3.").arg(row.Line).arg(ColumnName(header, c), problem);
                return result;
            }
            imported.Data.Fields[target - 1] = text;
        }
        result.Rows.append(imported);
    }
    result.Ok = true;
    return result;
}

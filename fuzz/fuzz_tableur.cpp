// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader and the mapping of rows to records.
//
// The input is read twice. As a CSV file: whatever it holds, reading and
// mapping end, a refusal quotes no control character, and every record an
// accepted row makes fits the files (lengths, Windows-1252, no control
// character, quantity and price as numbers or as the record held them).
// As records: the exporter's CSV of them, read and mapped back over the
// same records, gives the same records, and so it does over records whose
// numbers differ (the numbers are then read from their cells).
//
// Input: byte 0 chooses the number form and the captions; the rest, split at
// byte 0x1F, gives the texts of the records, eleven a record (the last the mark).

#include "fuzzsupport.h"

#include "outils/importer/importrows.h"
#include "outils/tableur/csv.h"
#include "outils/tableur/csvreader.h"
#include "outils/tableur/recordrows.h"
#include "outils/tableur/showntext.h"
#include "register/cp1252.h"
#include "register/constants.h"
#include "register/datafiles.h"

#include <cstdint>
#include <vector>

namespace {

QStringList Captions(bool markCaption)
{
    QStringList captions = {"Désignation", "Référence", "Date d'achat", "Fournisseur", "Emplacement",
                            "État", "Remarques", "Quantité", "Prix", "Photos"};
    if (markCaption)
        captions[3] = QStringLiteral("Marque");
    return captions;
}

bool HasControlCharacter(const QString &text, bool lineBreaks)
{
    for (const QChar c : text)
        if (IsControlCharacter(c) || c.category() == QChar::Other_Format
            || (!lineBreaks && (c == QLatin1Char('\r') || c == QLatin1Char('\t'))))
            return true;
    return false;
}

void CheckFits(const RecordData &record, const RecordData &current)
{
    for (int f = 1; f <= FieldsPerRecord; ++f) {
        const QString &text = record.Fields[f - 1];
        FUZZ_CHECK(text.size() <= FieldMaxLength[f - 1]);
        for (const QChar c : text)
            FUZZ_CHECK(IsCp1252Character(c) && !IsControlCharacter(c));
        if (f == QuantityField || f == AmountField)
            FUZZ_CHECK(text == current.Fields[f - 1] || text == BlankRecordData().Fields[f - 1] || IsPlainNumber(text));
    }
    FUZZ_CHECK(record.Mark == 0 || record.Mark == 1);
}

// Any bytes as a CSV file.
void ReadAsCsv(const QByteArray &bytes, const QStringList &captions, NumberForm form)
{
    const CsvTable table = ReadCsvTable(bytes);
    if (!table.Ok) {
        FUZZ_CHECK(!HasControlCharacter(TableProblem(table), false));
        return;
    }
    const ImportedRows rows = RowsFromTable(table, captions, form);
    if (!rows.Ok) {
        FUZZ_CHECK(!HasControlCharacter(rows.Problem, false));
        return;
    }
    FUZZ_CHECK(rows.Rows.size() < table.Rows.size());
    RecordData current = BlankRecordData();
    current.Fields[AmountField - 1] = QStringLiteral("45 kg");
    for (const ImportedRow &row : rows.Rows) {
        RecordData record;
        QString problem;
        for (const bool replace : {false, true}) {
            if (RecordFromRow(rows, row, current, replace, &record, &problem))
                CheckFits(record, current);
            else
                FUZZ_CHECK(!problem.isEmpty() && !HasControlCharacter(problem, false));
        }
    }
}

// Texts a record can hold: Windows-1252 without control characters, no longer than the field.
std::vector<RecordData> Records(const QByteArray &bytes)
{
    std::vector<RecordData> records;
    const QList<QByteArray> texts = bytes.split('\x1f');
    for (qsizetype at = 0; at + FieldsPerRecord < texts.size() + 1 && records.size() < 8; at += FieldsPerRecord + 1) {
        RecordData record;
        for (int f = 1; f <= FieldsPerRecord; ++f) {
            QString text = DecodeCp1252(texts.value(at + f - 1)).left(FieldMaxLength[f - 1]);
            for (QChar &c : text)
                if (IsControlCharacter(c))
                    c = QLatin1Char('x');
            // The importer refuses a photo name that could lead out of PHOTOS
            // (a separator, "." or ".."): a card never holds one it could export.
            if (f == FieldsPerRecord)
                for (QChar &c : text)
                    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('.'))
                        c = QLatin1Char('x');
            record.Fields[f - 1] = text;
        }
        record.Mark = texts.value(at + FieldsPerRecord).isEmpty() ? 0 : 1;
        records.push_back(record);
    }
    return records;
}

void RoundTrip(const std::vector<RecordData> &records, const QStringList &captions, NumberForm form)
{
    QByteArray csv = CsvByteOrderMark() + CsvHeaderRow(captions, form);
    for (const RecordData &record : records)
        csv += CsvRecordRow(record, form);
    const CsvTable table = ReadCsvTable(csv);
    FUZZ_CHECK(table.Ok && table.Rows.size() == qsizetype(records.size()) + 1);
    const ImportedRows rows = RowsFromTable(table, captions, form);
    FUZZ_CHECK(rows.Ok && rows.Rows.size() == qsizetype(records.size()));
    for (size_t r = 0; r < records.size(); ++r) {
        RecordData other = records[r];
        for (int f : {QuantityField, AmountField})
            if (WrittenAsNumber(other.Fields[f - 1]))
                other.Fields[f - 1] = QStringLiteral("autre");
        for (const RecordData &current : {records[r], other}) {
            RecordData back;
            QString problem;
            FUZZ_CHECK(RecordFromRow(rows, rows.Rows[qsizetype(r)], current, true, &back, &problem));
            FUZZ_CHECK(SameRecord(back, records[r]));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    if (size == 0)
        return 0;
    const NumberForm form = input[0] & 1 ? NumberForm::Point : NumberForm::Comma;
    const QStringList captions = Captions(input[0] & 2);
    const QByteArray bytes(reinterpret_cast<const char *>(input) + 1, qsizetype(size - 1));
    ReadAsCsv(bytes, captions, form);
    RoundTrip(Records(bytes), captions, form);
    return 0;
}

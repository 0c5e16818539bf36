// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Running the built fichora-outils in a test register, as a user runs it.

#include "register/datafiles.h"
#include "testsupport.h"

#include <QMap>
#include <QProcess>
#include <QStringList>

namespace OutilsSupport {

struct Outcome
{
    int Status = -1;
    QByteArray Out;
    QByteArray Err;
    QString Text() const { return QString::fromUtf8(Out + Err); }
};

// A program run to its end in `folder`.
inline Outcome RunProgram(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Outcome outcome;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.Status = process.exitCode();
    outcome.Out = process.readAllStandardOutput();
    outcome.Err = process.readAllStandardError();
    return outcome;
}

// The built fichora-outils, run in the register folder.
inline Outcome Run(const QString &folder, const QStringList &arguments)
{
    return RunProgram(folder, QStringLiteral(FICHORA_OUTILS_PATH), arguments);
}

inline Outcome Run(const TestSupport::RegisterFolder &folder, const QStringList &arguments)
{
    return Run(folder.Path(), arguments);
}

inline RecordData Record(const QStringList &fields, int mark = 0)
{
    RecordData data;
    for (int f = 0; f < FieldsPerRecord; ++f)
        data.Fields[f] = fields.value(f);
    data.Mark = mark;
    return data;
}

// A record as one row of the export: its ten fields, then its mark.
inline QStringList Fields(const RecordData &data)
{
    QStringList fields;
    for (const QString &field : data.Fields)
        fields.append(field);
    fields.append(QString::number(data.Mark));
    return fields;
}

// A register as the window leaves it after a first run, with these records
// written over the blank ones.
inline void MakeRegister(const QString &folder, const QMap<int, RecordData> &records)
{
    DataFiles files;
    OpenDataFiles(files, folder + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    InitialiseDataFiles(files);
    for (auto it = records.begin(); it != records.end(); ++it)
        WriteRecord(files, it.key(), it.value());
    FlushDataFiles(files);  // ends the command: an unflushed one is undone by the next reader
    CloseDataFiles(files);
}

inline void MakeRegister(const TestSupport::RegisterFolder &folder, const QMap<int, RecordData> &records)
{
    MakeRegister(folder.Path(), records);
}

// Texts a spreadsheet would take for a formula or rewrite, and amounts the
// total reads in each of its ways.
inline QMap<int, RecordData> AwkwardRecords()
{
    return {
        {0, Record({"=1+1", "+33 6 12", "-abc", "@SOMME(A1)", "\tx", "'=x", "0012", "1", "129.90", ""}, 1)},
        {1, Record({"12.50", "1 234", "3,5", "'abc", "''=y", "2024-03-12", "deux\nlignes", "2", "-2.25", "=HYPERLINK(\"x\")"})},
        {2, Record({"Blanc devant", "", "", "", "", "", "", "3", " 7", ""})},
        {3, Record({"Exposant", "", "", "", "", "", "", "2", "1.5E2", ""})},
        {4, Record({"Sans zéro", "", "", "", "", "", "", "1", ".5", ""})},
        {5, Record({"Arrondi", "", "", "", "", "", "", "0.5", "0.03125", ""})},
        {6, Record({"Sans quantité", "", "", "", "", "", "", "", "7", ""})},
        {7, Record({"=SOMME(1;2)", "-", "+", "", "", "", "", "1", "12345678.1234", ""})},
        {8, Record({"Texte", "", "", "", "", "", "", "1", "abc", ""})},
        {9, Record({"Négatif", "", "", "", "", "", "", "-3", "0.1", ""})},
        // Dates, times, fractions, percentages, truth values and amounts a
        // spreadsheet reads as such when it detects special numbers (none
        // with a "/" in the photo field, which the importer refuses there).
        {10, Record({"12/03/2024", "3/4", "1/2", "mars 2024", "12:30", "12:30:00", "50 %", "1", "2", "12:30 pm"})},
        {11, Record({"VRAI", "FAUX", "TRUE", "false", "1E5", "9876543210987655", "1,5E+02", "2", "3", "12-03-2024"})},
        {12, Record({"12 mars", "janv. 2024", "12.03.2024", "(5)", "12 €", "$5", "3,5 %", "1", "4", "2024-03-12 10:00"})},
        {13, Record({"10:00 AM", "1-2", "Mai 68", "12 mars 2024", "0,5", "1.5", "3 4", "0", "1234567890123456", ""})},
        {14, Record({"À modifier", "", "", "", "", "", "", "1", "4321.5", ""})},
        {15, Record({"lundi 12 mars 2024", "12,-", "5-", "Monday, March 4, 2024", "2024-03-12T10:00", "10 AM", "12 mars 24 10:00",
                     "1", "5", "(5 €)"})},
    };
}

} // namespace OutilsSupport

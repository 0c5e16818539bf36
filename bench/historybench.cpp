// SPDX-License-Identifier: GPL-3.0-or-later
#include "historybench.h"

#include "benchsupport.h"
#include "measure.h"
#include "register/datafiles.h"
#include "register/history.h"
#include "register/recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Every field gets "<text> champ <n>" except the quantity field, which gets "1"; e.g. Card("Fiche
// 3") puts "Fiche 3 champ 1" in field 1.
RecordData Card(const QString &text)
{
    RecordData data;
    for (int f = 0; f < FieldsPerRecord; ++f)
        data.Fields[f] = f == QuantityField - 1 ? QStringLiteral("1") : QStringLiteral("%1 champ %2").arg(text).arg(f + 1);
    return data;
}

void OpenRegister(DataFiles &files, const QString &folder)
{
    // The lock must succeed before recovery runs; a register held elsewhere stops the run.
    OpenDataFiles(files, folder + QLatin1Char('/'), QStringLiteral("VORNIKEL"));
    if (!LockDataFiles(files))
        qFatal("the bench register is held");
    RecoverDataFiles(files);
}

void Fill(DataFiles &files)
{
    std::vector<RecordData> all;
    // Records 0 through RecordCount inclusive, so RecordCount + 1 cards are written.
    for (int r = 0; r <= RecordCount; ++r)
        all.push_back(Card(QStringLiteral("Fiche %1").arg(r)));
    // The initialisation is flushed on its own before the records are written and flushed again,
    // so the two writes are timed as separate commits.
    InitialiseDataFiles(files);
    FlushDataFiles(files);
    WriteRecords(files, 0, all);
    FlushDataFiles(files);
}

// Record 0 deleted and the 399 after it moved up; a new card at the end
// keeps the register full, so that every delete moves as many bytes.
void ShiftDelete(DataFiles &files, int n)
{
    // The records after record 0, which the rewrite from record 0 moves up by one.
    std::vector<RecordData> rest = ReadRecords(files, 1, RecordCount - 1);
    // `n` makes each appended card's text new, so no delete rewrites bytes identical to the last
    // one.
    rest.push_back(Card(QStringLiteral("Nouvelle %1").arg(n)));
    // The command is named before any of its writes are made.
    NameCommand(files, QString::fromUtf8(CommandKind::Delete), 0);
    WriteRecords(files, 0, rest);
    FlushDataFiles(files);
}

} // namespace

QList<CardListBenchRow> BenchHistory(const QString &folder, bool quick)
{
    // Durable operations flush on every run, so they get 10 runs in quick mode and 60 otherwise.
    const int durable = quick ? 10 : 60;
    const QString where = folder + QStringLiteral("/historique");
    QDir().mkpath(where);
    DataFiles files;
    OpenRegister(files, where);
    Fill(files);
    // `n` rises on every store and delete across all the measurements below, so each write carries
    // text it has not written before.
    int n = 0;
    QList<CardListBenchRow> rows;
    // History kept, then not kept, in turn.
    const std::vector<double> store = InterleavedMedians(durable, {
        [&] { files.History.Off = false; WriteRecord(files, 5, Card(QString::number(n++))); FlushDataFiles(files); },
        [&] { files.History.Off = true; WriteRecord(files, 5, Card(QString::number(n++))); FlushDataFiles(files); }});
    rows.append({"store of a card, durable, with its history", "the same store without a history", store[0], store[1], "<= 1.1"});
    // Each side sets History.Off before its own work, so the interleaved runs alternate between
    // keeping and not keeping a history in the same open register.
    const std::vector<double> shift = InterleavedMedians(durable, {
        [&] { files.History.Off = false; ShiftDelete(files, n++); },
        [&] { files.History.Off = true; ShiftDelete(files, n++); }});
    rows.append({"shift delete of record 0, durable, with its history", "the same shift delete without a history", shift[0],
                 shift[1], "<= 1.1"});
    // The history is turned back on, so each shift delete below leaves a command for the undo that
    // follows it.
    files.History.Off = false;
    std::vector<double> deletes, undos;
    // Each delete is timed alone and then the undo of that very delete, so every undo has one
    // fresh shift delete to reverse; the medians of the two lists are compared.
    for (int i = 0; i < durable; ++i) {
        deletes.push_back(MedianMicroseconds(1, [&] { ShiftDelete(files, n++); }));
        undos.push_back(MedianMicroseconds(1, [&] { UndoCommand(files); FlushDataFiles(files); }));
    }
    rows.append({"undo of a shift delete, durable", "the shift delete itself", Median(undos), Median(deletes), "<= 1.0"});
    CloseDataFiles(files);
    return rows;
}

// Runs in a child process so the printed VmHWM covers only this register and its history.
int MeasureHistoryMemory(int commands)
{
    QTemporaryDir folder;
    {
        DataFiles files;
        OpenRegister(files, folder.path());
        Fill(files);
        // With the history off before closing, the filled register leaves no history of its own;
        // the one written below is the only one read.
        files.History.Off = true;
        CloseDataFiles(files);
    }
    // The history written as that many stores of one card each would leave it.
    QFile history(folder.filePath(QStringLiteral("VORNIKEL.HIS")));
    // With `commands` at 0, or a file that cannot be opened, no history is written and the figure
    // serves as the baseline.
    if (commands > 0 && history.open(QIODevice::WriteOnly)) {
        history.write(EncodeHistoryHeader(1));
        HistoryRecord record;
        record.Kind = QString::fromUtf8(CommandKind::Typing);
        // The sizes before and after are equal in every entry, as for a store that changes bytes
        // in place.
        record.SizesBefore[0] = record.SizesAfter[0] = FullDataFileSize;
        record.SizesBefore[1] = record.SizesAfter[1] = (RecordCount + 1) * MarkSlotLength;
        for (int c = 1; c <= commands; ++c) {
            record.Number = quint64(c);
            // Records cycle as c % RecordCount, so record 0 is first reached at c = RecordCount.
            record.Record = c % RecordCount;
            // Stamps are one second apart and end now: with 10,000 commands the first is 9,999 s
            // old.
            record.TimeMs = QDateTime::currentMSecsSinceEpoch() - (commands - c) * 1000LL;
            // One range per entry: 40 bytes of 'a' replaced by 40 of 'b' at the start of the
            // record's bytes in file 0.
            record.Ranges = {{0, (long long)record.Record * RecordLength, QByteArray(40, 'a'), QByteArray(40, 'b')}};
            history.write(EncodeHistoryEntry(record));
        }
        history.close();
    }
    DataFiles files;
    OpenRegister(files, folder.path());
    // Asking for the command to undo, the last changes and record 5's versions makes the opened
    // register read its history before the peak is taken.
    CommandToUndo(files);
    LastChanged(files);
    RecordVersions(files, 5);
    std::printf("%.0f\n", PeakMemoryKiB());
    CloseDataFiles(files);
    return 0;
}

double HistoryMemoryOfChild(int commands)
{
    QProcess child;
    // The child runs this same executable in its history-memory mode; it is allowed 300 s.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memoire-historique"), QString::number(commands)});
    child.waitForFinished(300000);
    // Output that is empty or not a number gives 0.
    return child.readAllStandardOutput().trimmed().toDouble();
}

/*
 * Runs the exporter command: it sorts the arguments, loads the configuration, finishes any
 * interrupted write, and reads the chosen records into one CSV held in memory. Only after the data
 * files are closed does it write that CSV, to a named file through a save-aside file or to
 * standard output. Argument errors return ExitUsage; configuration, file and write failures return
 * ExitProblem after a message.
 */
#include "outils/exporter.h"

#include "config/configfile.h"
#include "outils/console.h"
#include "outils/csv.h"
#include "outils/recovery.h"
#include "outils/register.h"
#include "records/datafiles.h"
#include "records/fileerror.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

const char ExporterHelp[] =
    "fichora-outils exporter [FICHIER.csv] [--avec-reserve]\n"
    "    Écrit les 400 fiches du registre au format CSV pour un tableur :\n"
    "    UTF-8 avec marque d'ordre des octets, champs séparés par « ; »,\n"
    "    une ligne d'en-tête faite des titres des champs de VORNIKEL.CFG,\n"
    "    et la marque d'impression en dernière colonne (« Marque »).\n"
    "    Sans FICHIER.csv (ou avec « - »), le CSV va sur la sortie standard.\n"
    "    --avec-reserve  ajoute la fiche de réserve (la 401e) à la fin.\n"
    "    Le registre n'est que lu.";

namespace {

const QString WithSpare = QStringLiteral("--avec-reserve");

QByteArray HeaderRow(const Configuration &config)
{
    // One caption per field, read from the configuration lines from LineFirstField on, then the
    // mark column, so the header has FieldsPerRecord + 1 cells.
    QStringList captions;
    for (int f = 0; f < FieldsPerRecord; ++f)
        captions.append(config.Value(LineFirstField + f));
    captions.append(QStringLiteral("Marque"));
    return CsvRow(captions);
}

QByteArray RecordRow(const RecordData &data)
{
    // Fields in their stored order, then the mark as a number, column for column with the header.
    QStringList cells;
    for (const QString &field : data.Fields)
        cells.append(field);
    cells.append(QString::number(data.Mark));
    return CsvRow(cells);
}

QByteArray Csv(const Configuration &config, const DataFiles &files, int recordCount)
{
    // The byte order mark comes once, before the header.
    QByteArray csv = CsvByteOrderMark() + HeaderRow(config);
    for (int r = 0; r < recordCount; ++r)
        csv += RecordRow(ReadRecord(files, r));
    return csv;
}

bool WriteToStandardOutput(const QByteArray &csv)
{
    // fwrite can write only part; success needs every byte written and the flush to succeed, so an
    // output closed early is reported.
    const size_t written = std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    return std::fflush(stdout) == 0 && written == size_t(csv.size());
}

bool IsRegisterFile(const RegisterPaths &paths, const QString &target)
{
    const QFileInfo info(target);
    // Compared with the data, mark and configuration files: by absolute path, which also catches a
    // file not yet there, and by canonical path when the target exists, which catches a link to
    // one of them.
    for (const QString &own : {paths.DataPath, paths.MarkPath, paths.ConfigPath}) {
        if (info.absoluteFilePath() == QFileInfo(own).absoluteFilePath())
            return true;
        if (info.exists() && info.canonicalFilePath() == QFileInfo(own).canonicalFilePath())
            return true;
    }
    return false;
}

int WriteToFile(const RegisterPaths &paths, const QString &target, const QByteArray &csv, int recordCount)
{
    if (IsRegisterFile(paths, target)) {
        PrintError(QStringLiteral("Refusé : %1 est un fichier du registre ; choisissez un autre nom, par exemple fiches.csv.").arg(target));
        return ExitUsage;
    }
    // Written aside and renamed at the end: a failed export leaves an older file whole.
    QSaveFile file(target);
    // A failed open, a short write or a failed commit all give one message with QSaveFile's
    // reason; the short-circuit keeps a failed open from writing.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        PrintError(QStringLiteral("Impossible d'écrire le fichier %1 : %2.").arg(target, file.errorString()));
        return ExitProblem;
    }
    PrintOut(QStringLiteral("%1 fiches exportées dans %2.").arg(recordCount).arg(target));
    return ExitOk;
}

} // namespace

int Exporter(const QStringList &words)
{
    Arguments arguments;
    QString error;
    // Only --avec-reserve and at most one positional name are accepted.
    if (!SortArguments(words, {WithSpare}, 1, &arguments, &error)) {
        PrintError(error);
        return ExitUsage;
    }
    const RegisterPaths paths = CurrentRegister();
    const ConfigResult config = LoadConfigurationFile(paths.ConfigPath);
    if (!config.Ok) {
        PrintError(ConfigErrorMessage(paths.ConfigPath, config));
        return ExitProblem;
    }
    // --avec-reserve adds one record, the spare, after the others.
    const int recordCount = arguments.Options.contains(WithSpare) ? RecordCount + 1 : RecordCount;
    DataFiles files;
    QByteArray csv;
    try {
        // The journal is finished before reading, so the CSV holds the committed commands; the
        // Recovery returned is not looked at.
        RecoverInterruptedWrite(paths);
        OpenDataFilesForReading(files, paths.Folder, paths.BaseName);
        csv = Csv(config.Config, files, recordCount);
    } catch (const FileError &failure) {
        // The files are closed on the error path as well, before the message.
        CloseDataFiles(files);
        PrintError(failure.Message);
        return ExitProblem;
    }
    CloseDataFiles(files);

    // No name, or "-", sends the CSV to standard output.
    const QString target = arguments.Positional.value(0, QStringLiteral("-"));
    if (target != QLatin1String("-"))
        return WriteToFile(paths, target, csv, recordCount);
    if (!WriteToStandardOutput(csv)) {
        PrintError(QStringLiteral("Impossible d'écrire sur la sortie standard."));
        return ExitProblem;
    }
    return ExitOk;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/historique/historylisting.h"

#include "outils/common/recovery.h"
#include "register/datafiles.h"
#include "register/emptyrecord.h"
#include "register/fileerror.h"
#include "register/history.h"
#include "register/historyfile.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

const QString NoHistory = QStringLiteral("Aucun historique pour ce registre.");

QString WhenText(const QDateTime &time)
{
    // As wide as a date, so that the columns line up.
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                          : QStringLiteral("—").leftJustified(19);
}

// Each line's kind padded to the longest, for columns that line up.
int KindWidth(const QStringList &kinds)
{
    int width = 0;
    for (const QString &kind : kinds)
        width = std::max(width, int(kind.size()));
    return width;
}

QString Plural(qsizetype count, const QString &one, const QString &many)
{
    // 1 takes the singular; 0 and 2 take the plural.
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// A damaged history is said, not shown as none: it is left to the window,
// which sets it aside at its next start.
void RefuseDamaged(const RegisterPaths &paths)
{
    const QString path = HistoryPath(paths.Folder, paths.BaseName);
    const HistoryCheck check = CheckHistoryFile(path);
    // Only the Damaged state throws; any other state lets the read go on.
    if (check.State == HistoryCheck::Damaged)
        throw FileError(QStringLiteral("L'historique %1 est endommagé (illisible à partir de l'octet %2) : il ne peut pas "
                                       "être montré. Le registre n'en a pas besoin et reste intact ; au prochain démarrage, "
                                       "Fichora le met de côté et en commence un nouveau.")
                            .arg(Shown(paths, path))
                            .arg(check.DamagedAt));
}

// The history read under the reader's lock: the window puts no command into
// the files or the history meanwhile.
void ReadBeside(const RegisterPaths &paths, const std::function<void(DataFiles &)> &read)
{
    DataFiles files;
    try {
        // The order matters: the journal is finished before the files are opened, and the lock is
        // taken before the history is checked and read, so the check, the history and the caller's
        // read all see one state of the files.
        RecoverInterruptedWrite(paths);
        OpenDataFilesForReading(files, paths.Folder, paths.BaseName);
        LockForReading(files);
        RefuseDamaged(paths);
        ReadHistoryBeside(files, paths.Folder, paths.BaseName);
        read(files);
        // On a throw the unlock is skipped and the files are closed instead.
        UnlockForReading(files);
    } catch (const FileError &) {
        CloseDataFiles(files);
        throw;
    }
    CloseDataFiles(files);
}

// Throws when the register itself is not there: no history is no answer then.
bool HistoryMissing(const RegisterPaths &paths)
{
    // The data and mark files are checked first, so a wrong folder gets its own message rather
    // than "no history".
    for (const QString &path : {paths.DataPath, paths.MarkPath})
        if (!QFileInfo::exists(path))
            throw FileError(QStringLiteral("Le fichier %1 est introuvable : lancez la commande depuis le dossier du registre.")
                                .arg(Shown(paths, path)));
    // True only when the register is there but its history file is not; then no file is opened or
    // locked.
    return !QFileInfo::exists(HistoryPath(paths.Folder, paths.BaseName));
}

// The fields that hold a text, and the mark: enough to tell the versions apart.
QString CardText(const RecordData &data)
{
    QStringList fields;
    for (const QString &field : data.Fields)
        if (!field.trimmed().isEmpty())
            fields.append(field);
    QString text = RecordDataIsEmpty(data) ? QStringLiteral("(fiche vide)")
                                           : QStringLiteral("« %1 »").arg(fields.join(QStringLiteral(" | ")));
    // Any mark other than 0 shows as « (marquée) ».
    if (data.Mark != 0)
        text += QStringLiteral(" (marquée)");
    return text;
}

} // namespace

QStringList HistoryListing(const RegisterPaths &paths)
{
    // A missing history answers with one line and opens nothing.
    if (HistoryMissing(paths))
        return {NoHistory};
    std::vector<HistoryLine> entries;
    ReadBeside(paths, [&](DataFiles &files) { entries = HistoryLines(files); });
    // A history with no entries gives the same single line as a missing one.
    if (entries.empty())
        return {NoHistory};
    QStringList kinds;
    for (const HistoryLine &entry : entries)
        kinds.append(entry.Kind);
    const int width = KindWidth(kinds);
    QStringList lines;
    for (const HistoryLine &entry : entries) {
        // Each line is the time, the kind padded to the widest, and "fiche N" padded to 9, or 9
        // spaces when the command names no record (Record < 0), so the markers line up.
        QString line = WhenText(entry.Time) + QStringLiteral("  ") + entry.Kind.leftJustified(width) + QStringLiteral("  ")
                       + (entry.Record >= 0 ? QStringLiteral("fiche %1").arg(entry.Record + 1).leftJustified(9) : QString(9, QLatin1Char(' ')));
        if (entry.ToUndo)
            line += QStringLiteral("  [annuler]");
        if (entry.ToRedo)
            line += QStringLiteral("  [retablir]");
        // Trimming drops the padding left at the end of a line with no marker.
        lines.append(line.trimmed());
    }
    lines.append(Plural(qsizetype(entries.size()), QStringLiteral("commande dans l'historique."),
                        QStringLiteral("commandes dans l'historique.")));
    return lines;
}

QStringList RecordHistoryListing(const RegisterPaths &paths, int record)
{
    if (HistoryMissing(paths))
        return {NoHistory};
    std::vector<RecordVersion> versions;
    // Versions come newest first, so index 0 is the one marked as current.
    ReadBeside(paths, [&](DataFiles &files) { versions = RecordVersions(files, record); });
    QStringList kinds;
    for (size_t v = 0; v < versions.size(); ++v) {
        // An empty kind stands for a version older than the history.
        QString kind = versions[v].Kind.isEmpty() ? QStringLiteral("avant l'historique") : versions[v].Kind;
        if (v == 0)
            kind += QStringLiteral(" (version actuelle)");
        kinds.append(kind);
    }
    const int width = KindWidth(kinds);
    QStringList lines;
    for (size_t v = 0; v < versions.size(); ++v)
        lines.append(WhenText(versions[v].Time) + QStringLiteral("  ") + kinds.at(qsizetype(v)).leftJustified(width)
                     + QStringLiteral("  ") + CardText(versions[v].Data));
    // With no versions, only this line, "0 versions de la fiche N.", is returned.
    lines.append(Plural(qsizetype(versions.size()), QStringLiteral("version de la fiche %1.").arg(record + 1),
                        QStringLiteral("versions de la fiche %1.").arg(record + 1)));
    return lines;
}

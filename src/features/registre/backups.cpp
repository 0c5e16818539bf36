// SPDX-License-Identifier: GPL-3.0-or-later
// Backups and their restore, and the check of the register, from the window.
#include "features/registre/registretasks.h"

#include "features/readconfiguration.h"
#include "features/registre/taskcommon.h"
#include "outils/restaurer/archiveapply.h"
#include "outils/restaurer/archivecontent.h"
#include "outils/restaurer/archiveplan.h"
#include "outils/restaurer/backupfiles.h"
#include "outils/sauvegarder/backup.h"
#include "outils/sauvegarder/sauvegardes.h"
#include "outils/verifier/verifyregister.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/taskdialogs.h"
#include "register/constants.h"
#include "register/datafiles.h"
#include "register/history.h"
#include "window/form1.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Shared by the list of backups and by both confirmation dialogs, so every step of a restore
// carries the same title.
const QString RestoreTitle = QStringLiteral("Restaurer une sauvegarde");
// Appended after the backups, so its index in the list is always names.size(), even when there is
// no backup.
const QString ChooseArchive = QStringLiteral("Choisir une archive…");

// « 13/12/2026 15:20:11 — avant importation » for 2026-12-13_152011-avant-import.
QString BackupLabel(const QString &name)
{
    // Anchored at the start: only a name that begins with the date and time of the folder yields a
    // capture; static, so it is compiled once.
    static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{6})"));
    const QRegularExpressionMatch match = form.match(name);
    // A name that does not match captures nothing, the date is invalid, and the label falls back
    // to the name itself.
    const QDateTime when = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString label = when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : name;
    // Only these two suffixes add a note; a plain copy gets none.
    if (name.endsWith(BackupSuffix(BackupKind::BeforeImport)))
        label += QStringLiteral(" — avant importation");
    else if (name.endsWith(BackupSuffix(BackupKind::BeforeRestore)))
        label += QStringLiteral(" — avant restauration");
    // The folder name always follows in parentheses, so the item still names the folder when the
    // label comes from the date.
    return label + QStringLiteral("  (") + name + QLatin1Char(')');
}

// A file that cannot be opened reads as no bytes, so FirstDifference sees its records as changed
// wherever the new files hold bytes.
QByteArray ReadOrEmpty(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first record whose bytes the new files change, -1 when none.
int FirstDifference(const RegisterPaths &paths, const QByteArray &data, const QByteArray &marks)
{
    // Read from disk, so this must run before ReplaceDataFiles; comparing afterwards would compare
    // the new bytes with themselves and give -1.
    const QByteArray nowData = ReadOrEmpty(paths.DataPath), nowMarks = ReadOrEmpty(paths.MarkPath);
    // Record r spans bytes r × recordBytes up to the next record, and its mark spans r ×
    // MarkSlotLength; mid past the end gives an empty array, so a shorter file differs from the
    // first record it lacks.
    const int recordBytes = FieldsPerRecord * SlotLength;
    // Only the first RecordCount records are compared; bytes beyond them are ignored.
    for (int r = 0; r < RecordCount; ++r)
        if (data.mid(r * recordBytes, recordBytes) != nowData.mid(r * recordBytes, recordBytes)
            || marks.mid(r * MarkSlotLength, MarkSlotLength) != nowMarks.mid(r * MarkSlotLength, MarkSlotLength))
            return r;
    return -1;
}

// The cards replaced as one command of the window, named for the history,
// committed when this returns.
void ReplaceCards(Form1 &window, const RegisterPaths &paths, const QByteArray &data, const QByteArray &marks)
{
    // The command is named before the files change, with the first record that differs, so the
    // history knows where the restore begins.
    NameCommand(window.Files, QString::fromUtf8(CommandKind::BackupRestore), FirstDifference(paths, data, marks));
    ReplaceDataFiles(window.Files, data, marks);
    // Flushed here, so the replaced cards are on disk before the window shows them.
    FlushDataFiles(window.Files);
}

// An empty warning leaves the text as it is; otherwise the warning follows after a blank line.
QString WithWarning(QString text, const QString &warning)
{
    return warning.isEmpty() ? text : text + QStringLiteral("\n\n") + warning;
}

// Reads the backup, stores the typing, shows what would change and asks; only after a backup of
// the present state succeeds are the cards replaced.
void RestoreBackupFolder(Form1 &window, const RegisterPaths &paths, const QString &name)
{
    const QString folder = BackupFolder(paths, name);
    QByteArray data, marks;
    QString problem;
    // A backup that cannot be read stops here, before the typing is stored or anything is written.
    if (!ReadBackupFiles(paths, folder, &data, &marks, &problem)) {
        Platform::ShowError(DialogParent(window), problem);
        return;
    }
    // The typing is stored before planning, so the plan and the backup made next both see the card
    // being typed.
    StoreTypingFirst(window);
    ArchiveContent content;
    content.Data = data;
    content.Marks = marks;
    // Only the first line of the plan's description is used, the cards; value(0) gives an empty
    // text when the description is empty.
    const QString cards = DescribePlan(PlanArchiveRestore(paths, content)).value(0);
    const QString shown = Shown(paths, folder);
    // The argument is ignored: no option box is offered, since the option text is empty.
    const auto text = [&](bool) {
        return QStringLiteral("Restaurer la sauvegarde %1 (VORNIKEL.DON, VORNIKEL.IMP) changerait :\n%2\n\n"
                              "L'état présent est d'abord sauvegardé ; VORNIKEL.CFG n'est pas touché.").arg(shown, cards);
    };
    // Declining leaves the register as it is, apart from the typing already stored.
    if (!Platform::AskAfterShowing(DialogParent(window), RestoreTitle, text, QString(), QStringLiteral("Restaurer")))
        return;
    QString before;
    // No write happens unless the present state was backed up first.
    if (!BackupRegister(paths, BackupKind::BeforeRestore, &before, &problem)) {
        Platform::ShowError(DialogParent(window), problem + QStringLiteral("\nSans sauvegarde de l'état présent, rien n'a été restauré."));
        return;
    }
    ReplaceCards(window, paths, data, marks);
    // The window shows its card, total and photos from the restored files.
    ShowRegisterAnew(window);
    // The text returned by RemoveOldCommandBackups, when there is one, is added under the message.
    Platform::ShowInformation(DialogParent(window),
                              WithWarning(QStringLiteral("Sauvegarde %1 restaurée (VORNIKEL.DON, VORNIKEL.IMP) ; l'état d'avant est dans %2.")
                                              .arg(shown, Shown(paths, before)),
                                          RemoveOldCommandBackups(paths, BackupKind::BeforeRestore, before)));
}

// Like RestoreBackupFolder, but PutArchiveFilesInPlace makes the backup of the present state (its
// folder in before) and puts the archive's other files in place before the cards are replaced.
void RestoreArchiveFile(Form1 &window, const RegisterPaths &paths, const QString &archive)
{
    const QString shown = QDir::toNativeSeparators(archive);
    ArchiveContent content;
    QString problem;
    // A refused archive stops before any typing is stored.
    if (!ReadArchiveContent(archive, &content, &problem)) {
        Platform::ShowError(DialogParent(window), QStringLiteral("Archive %1 refusée : %2.\nRien n'a été restauré.").arg(shown, problem));
        return;
    }
    StoreTypingFirst(window);
    // Planned once; the same plan gives the preview, the files put in place and the final message.
    const ArchivePlan plan = PlanArchiveRestore(paths, content);
    const auto text = [&](bool) {
        return QStringLiteral("Restaurer l'archive %1 changerait :\n%2\n\nL'état présent est d'abord sauvegardé.")
            .arg(shown, DescribePlan(plan).join(QLatin1Char('\n')));
    };
    if (!Platform::AskAfterShowing(DialogParent(window), RestoreTitle, text, QString(), QStringLiteral("Restaurer")))
        return;
    QString before;
    // On failure the cards are not replaced; problem holds the reason.
    if (!PutArchiveFilesInPlace(paths, archive, content, plan, &before, &problem)) {
        Platform::ShowError(DialogParent(window), problem);
        return;
    }
    // The cards go through the window's open files, so their replacement is one command of the
    // window.
    ReplaceCards(window, paths, content.Data, content.Marks);
    // Reloaded only when the plan says VORNIKEL.CFG changed; a refused file is then shown by
    // ReloadConfiguration, and the window keeps its configuration.
    if (plan.ConfigChanged)
        ReloadConfiguration(window);
    ShowRegisterAnew(window);
    Platform::ShowInformation(DialogParent(window),
                              WithWarning(QStringLiteral("Archive %1 restaurée ; l'état d'avant est dans %2.\n%3")
                                              .arg(shown, Shown(paths, before), DescribePlan(plan).join(QLatin1Char('\n'))),
                                          RemoveOldCommandBackups(paths, BackupKind::BeforeRestore, before)));
}

} // namespace

// Only copies the register; the typing is stored first so the copy holds the card on screen.
void BackUpNow(Form1 &window)
{
    const RegisterPaths paths = PathsOf(window);
    StoreTypingFirst(window);
    QString folder, error;
    if (!BackupRegister(paths, BackupKind::Copy, &folder, &error)) {
        Platform::ShowError(DialogParent(window), error + QStringLiteral("\nAucune sauvegarde n'a été faite."));
        return;
    }
    Platform::ShowInformation(DialogParent(window), QStringLiteral("Sauvegarde faite dans %1 (VORNIKEL.DON, VORNIKEL.IMP, VORNIKEL.CFG).")
                                                        .arg(Shown(paths, folder)));
}

// Offers the backups and then the archive item, and sends the choice to the matching restore.
void RestoreFromBackup(Form1 &window)
{
    const RegisterPaths paths = PathsOf(window);
    QStringList names = BackupFolders(paths);
    // Reversed so the list runs opposite to BackupFolders' order, matching the prompt that puts
    // the most recent first.
    std::reverse(names.begin(), names.end());
    QStringList items;
    for (const QString &name : names)
        items.append(BackupLabel(name));
    items.append(ChooseArchive);
    const std::optional<int> chosen = Platform::ChooseAmong(DialogParent(window), RestoreTitle,
                                                            names.isEmpty() ? QStringLiteral("Aucune sauvegarde dans SAUVEGARDES/.")
                                                                            : QStringLiteral("Sauvegardes, la plus récente d'abord :"),
                                                            items);
    // A dismissed dialog or an index outside the list does nothing.
    if (!chosen || *chosen < 0 || *chosen >= items.size())
        return;
    // Any index below names.size() is a backup folder; the only other index left is the archive
    // item.
    if (*chosen < names.size()) {
        RestoreBackupFolder(window, paths, names.at(*chosen));
        return;
    }
    // The file dialog opens in the register's folder; cancelling it restores nothing.
    const std::optional<QString> archive = Platform::ChooseFileToOpen(DialogParent(window), paths.Folder);
    if (archive)
        RestoreArchiveFile(window, paths, *archive);
}

// The typing is stored first so the check reads files that hold it; the report's lines and its
// conclusion are joined into one text.
void CheckRegister(Form1 &window)
{
    StoreTypingFirst(window);
    const Report report = VerifyRegister(PathsOf(window));
    Platform::ShowReport(DialogParent(window), QStringLiteral("Vérification du registre"),
                         (report.Lines + QStringList{ReportConclusion(report)}).join(QLatin1Char('\n')));
}

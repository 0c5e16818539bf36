// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue and the archive of the register, from the window: both only
// read the register, between two of the window's commands.
#include "features/registre/registretasks.h"

#include "features/registre/taskcommon.h"
#include "outils/archiver/makearchive.h"
#include "outils/catalogue/makecatalogue.h"
#include "platform/messages.h"
#include "platform/taskdialogs.h"
#include "register/configfile.h"
#include "register/fileerror.h"
#include "window/form1.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

// Used for the options dialog and the save dialog alike.
const QString CatalogueTitle = QStringLiteral("Catalogue PDF");
const QString ArchiveTitle = QStringLiteral("Archiver le registre");

// « aucun » then the fields under their captions.
QStringList GroupChoices(const Configuration &config)
{
    // « aucun » sits at index 0, so choice 0 means no subtotals and choice f + 1 is field f; the
    // list holds FieldsPerRecord + 1 entries.
    QStringList choices{QStringLiteral("aucun")};
    for (int f = 0; f < FieldsPerRecord; ++f)
        choices.append(config.Value(LineFirstField + f).trimmed());
    return choices;
}

} // namespace

// Every dialog comes before the typing is stored, so cancelling any of them writes nothing to the
// register.
void MakeCatalogue(Form1 &window)
{
    const RegisterPaths paths = PathsOf(window);
    Configuration config;
    // A refused configuration was already shown; nothing else happens.
    if (!LoadConfiguration(window, paths, &config))
        return;
    const std::optional<Platform::TaskOptions> options = Platform::ChooseOptions(
        DialogParent(window), CatalogueTitle, QStringLiteral("fiches marquées seulement"), QStringLiteral("sous-totaux par"),
        GroupChoices(config));
    if (!options)
        return;
    // Suggests catalogue-YYYY-MM-DD.pdf, dated today in ISO form, in the register's folder.
    const QString suggested = paths.Folder + QStringLiteral("catalogue-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate));
    const std::optional<QString> target = Platform::ChooseFileToWrite(DialogParent(window), CatalogueTitle, suggested,
                                                                      QStringLiteral("Document PDF (*.pdf)"));
    if (!target)
        return;
    StoreTypingFirst(window);
    CatalogueContent content;
    // A FileError while reading the cards becomes the message; no PDF is written.
    try {
        // qBound keeps the choice between 0 and FieldsPerRecord, the indexes of GroupChoices.
        content = ReadCatalogueContent(paths, config, options->Checked, qBound(0, options->Choice, FieldsPerRecord));
    } catch (const FileError &failure) {
        Platform::ShowError(DialogParent(window), QStringLiteral("Le catalogue n'a pas été fait.\n%1").arg(failure.Message));
        return;
    }
    auto progress = Platform::StartProgress(DialogParent(window), QStringLiteral("Catalogue : mise en page des fiches…"),
                                            int(content.Records.size()));
    // When StepProgress returns false, CatalogueStopped is thrown from this callback to break off
    // the writing.
    const CatalogueWritten written = WriteCatalogueFile(paths, *target, content, [&](int done, int) {
        if (!Platform::StepProgress(progress.get(), done))
            throw CatalogueStopped();
    });
    // The progress dialog is closed before any message box opens.
    progress.reset();
    if (!written.Ok) {
        Platform::ShowError(DialogParent(window), written.Message);
        return;
    }
    // A file that no viewer opens is not a failure: it is written, and the message says where to
    // open it by hand.
    if (!Platform::OpenDocument(*target))
        Platform::ShowInformation(DialogParent(window), written.Message
                                                            + QStringLiteral("\nAucun lecteur de PDF ne l'a ouvert : ouvrez %1 à la main.")
                                                                  .arg(QDir::toNativeSeparators(*target)));
}

// The folder and its refusal are checked before the typing is stored, so a refused folder leaves
// the register untouched.
void ArchiveRegister(Form1 &window)
{
    const RegisterPaths paths = PathsOf(window);
    Configuration config;
    if (!LoadConfiguration(window, paths, &config))
        return;
    // The folder dialog starts in the user's home folder.
    const std::optional<QString> folder = Platform::ChooseFolder(DialogParent(window), ArchiveTitle, QDir::homePath());
    if (!folder)
        return;
    const QString refusal = ArchiveRefusal(paths, *folder);
    if (!refusal.isEmpty()) {
        Platform::ShowError(DialogParent(window), refusal);
        return;
    }
    StoreTypingFirst(window);
    ArchiveWork work;
    QString error;
    // The configuration's title line goes to PrepareArchive.
    if (!PrepareArchive(paths, *folder, config.Value(LineTitle), &work, &error)) {
        Platform::ShowError(DialogParent(window), error);
        return;
    }
    // Progress in kilobytes, which an int holds for any register.
    auto progress = Platform::StartProgress(DialogParent(window), QStringLiteral("Archive du registre…"), 1);
    // Without a cancel button the archive runs to its end.
    progress->setCancelButton(nullptr);
    int status = 0;
    const bool made = WriteArchive(paths, &work, [&](qint64 done, qint64 total) {
        // The maximum is reset on each step from the total; qMax keeps it at least 1, so a total
        // under 1024 bytes still gives a maximum of 1, and 5 000 000 bytes gives 4882.
        progress->setMaximum(int(qMax<qint64>(1, total / 1024)));
        Platform::StepProgress(progress.get(), int(done / 1024));
    }, &status, &error);
    progress.reset();
    if (!made) {
        Platform::ShowError(DialogParent(window), error);
        return;
    }
    QString done = QStringLiteral("Archive faite : %1 (%2 Mo)")
                       .arg(QDir::toNativeSeparators(work.Target), Megabytes(QFileInfo(work.Target).size()));
    // Entries that are not files are named, so the user knows what the archive lacks.
    if (!work.Skipped.isEmpty())
        done += QStringLiteral("\nLaissé hors de l'archive (ce n'est pas un fichier) : %1").arg(work.Skipped.join(QStringLiteral(", ")));
    Platform::ShowInformation(DialogParent(window), done);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of fichora-bureau, for a user who started Fichora from the
// desktop menu and has no terminal to read its messages in. Fichora's own Qt
// draws them: no other dialog program is needed on the desktop.
//   fichora-avertir MESSAGE                     a French message, as a warning
//   fichora-avertir --information MESSAGE       the same, as news of work done
//   fichora-avertir --dossier TITRE             a folder chooser: the folder
//                                               chosen on standard output, or
//                                               status 1 when none is
//   fichora-avertir --rapport TITRE             standard input in a window
//   fichora-avertir --catalogue OUTILS FICHIER.pdf
//   fichora-avertir --archiver OUTILS DOSSIER   the task while a window shows
//                                               its progress (cataloguewindow.h)

#include "cataloguewindow.h"
#include "reportwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>

namespace {

// Where a copy to carry away is most often put: the removable disks the
// desktop mounts, else the home folder.
QString FirstFolderOffered()
{
    const QString media = QStringLiteral("/media/") + qEnvironmentVariable("USER");
    return QDir(media).isEmpty(QDir::Dirs | QDir::NoDotAndDotDot) ? QDir::homePath() : media;
}

int ChooseFolder(const QString &title)
{
    const QString folder = QFileDialog::getExistingDirectory(nullptr, title, FirstFolderOffered());
    if (folder.isEmpty())
        return 1;
    std::printf("%s\n", QFile::encodeName(folder).constData());
    return 0;
}

QString StandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(input.readAll());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fichora"));
    QApplication::setDesktopFileName(QStringLiteral("fichora"));
    // Qt's own buttons and dialogs in French, as in Fichora's window.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    const QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty())
        return 2;
    const QString mode = words.first();
    if (mode == QStringLiteral("--catalogue"))
        return words.size() == 3 ? MakeCatalogueInWindow(words[1], words[2]) : 2;
    if (mode == QStringLiteral("--archiver"))
        return words.size() == 3 ? MakeArchiveInWindow(words[1], words[2]) : 2;
    if (mode == QStringLiteral("--dossier"))
        return words.size() == 2 ? ChooseFolder(words[1]) : 2;
    if (mode == QStringLiteral("--rapport")) {
        if (words.size() != 2)
            return 2;
        ShowReport(words[1], StandardInput());
        return 0;
    }
    if (mode == QStringLiteral("--information")) {
        QMessageBox::information(nullptr, QStringLiteral("Fichora"), words.mid(1).join(QLatin1Char('\n')));
        return 0;
    }
    QMessageBox::warning(nullptr, QStringLiteral("Fichora"), words.join(QLatin1Char('\n')));
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// fichora-avertir MESSAGE: shows a French message of fichora-bureau in a
// window, for a user who started Fichora from the desktop menu and has no
// terminal to read it in. Fichora's own Qt draws it: no other dialog
// program is needed on the desktop.
// fichora-avertir --catalogue OUTILS FICHIER.pdf: makes the catalogue while
// a window shows its progress (see cataloguewindow.h).

#include "cataloguewindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fichora"));
    QApplication::setDesktopFileName(QStringLiteral("fichora"));
    // The message box's button in the user's language, as in Fichora's window.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    const QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty())
        return 2;
    if (words.first() == QStringLiteral("--catalogue"))
        return words.size() == 3 ? MakeCatalogueInWindow(words[1], words[2]) : 2;
    QMessageBox::warning(nullptr, QStringLiteral("Fichora"), words.join(QLatin1Char('\n')));
    return 0;
}

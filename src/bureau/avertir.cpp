// SPDX-License-Identifier: GPL-3.0-or-later
// fichora-avertir MESSAGE: shows a French message of fichora-bureau in a
// window, for a user who started Fichora from the desktop menu and has no
// terminal to read it in. Fichora's own Qt draws it: no other dialog
// program is needed on the desktop.
// fichora-avertir --catalogue OUTILS FICHIER.pdf: makes the catalogue while
// a window shows its progress (see cataloguewindow.h).

#include "cataloguewindow.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fichora"));
    QApplication::setDesktopFileName(QStringLiteral("fichora"));
    const QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty())
        return 2;
    if (words.first() == QStringLiteral("--catalogue"))
        return words.size() == 3 ? MakeCatalogueInWindow(words[1], words[2]) : 2;
    QMessageBox::warning(nullptr, QStringLiteral("Fichora"), words.join(QLatin1Char('\n')));
    return 0;
}

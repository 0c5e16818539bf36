// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Platform {

bool LoadQtTranslations()
{
    // Parented to the application object, so an installed translator lives as long as the
    // application does.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // The locale is fixed to French (France), not taken from the system; Qt tries qtbase_fr_FR and
    // then qtbase_fr in its translations folder.
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that loaded nothing is freed here and never installed.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace Platform

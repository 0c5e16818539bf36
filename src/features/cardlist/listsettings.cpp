// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/cardlist/listsettings.h"

#include <QSettings>
#include <QUrl>

namespace {

// A folder's path holds slashes, which QSettings reads as groups within groups.
QString GroupOf(const QString &folder)
{
    // Percent-encoding turns each slash into %2F, so every folder is a single group under
    // "registres".
    return QStringLiteral("registres/") + QString::fromLatin1(QUrl::toPercentEncoding(folder));
}

QByteArray Saved(const QString &folder, const QString &key)
{
    // Kept under the organisation "Fichora" and the application "liste", which KeepListState
    // writes with the same names.
    QSettings settings(QStringLiteral("Fichora"), QStringLiteral("liste"));
    settings.beginGroup(GroupOf(folder));
    return settings.value(key).toByteArray();
}

} // namespace

QByteArray SavedListPlace(const QString &folder)
{
    return Saved(folder, QStringLiteral("place"));
}

QByteArray SavedListColumns(const QString &folder)
{
    return Saved(folder, QStringLiteral("colonnes"));
}

int SavedListColumnCount(const QString &folder, int unsaid)
{
    bool ok = false;
    // A missing key gives empty bytes, and toInt fails on them, so `unsaid` is returned.
    const int count = QString::fromLatin1(Saved(folder, QStringLiteral("nombre-colonnes"))).toInt(&ok);
    return ok ? count : unsaid;
}

// All three keys are written together, so every layout kept here also has its column count.
void KeepListState(const QString &folder, const QByteArray &place, const QByteArray &columns, int columnCount)
{
    QSettings settings(QStringLiteral("Fichora"), QStringLiteral("liste"));
    settings.beginGroup(GroupOf(folder));
    settings.setValue(QStringLiteral("place"), place);
    settings.setValue(QStringLiteral("colonnes"), columns);
    settings.setValue(QStringLiteral("nombre-colonnes"), columnCount);
}

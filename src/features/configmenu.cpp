// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/configmenu.h"

#include "features/readconfiguration.h"
#include "platform/editor.h"
#include "platform/messages.h"
#include "platform/twips.h"
#include "platform/windowstate.h"
#include "window/form1.h"

#include <QDir>
#include <QMenu>
#include <QPointF>

#include <cmath>
#include <limits>

void RememberPointer(Form1 &window, double xTwips, double yTwips)
{
    window.PointerX = float(xTwips);
    // Half to even, as every whole number of the program; a window taller than
    // the 16 bits reach keeps the largest value, which never opens the menu.
    const double y = std::nearbyint(yTwips);
    window.PointerY = qint16(qBound<double>(std::numeric_limits<qint16>::min(), y, std::numeric_limits<qint16>::max()));
}

void BackgroundMouseMove(Form1 &window, const QPointF &position)
{
    RememberPointer(window, Platform::PixelsToTwipsX(position.x()), Platform::PixelsToTwipsY(position.y()));
}

// The place tested is the last one the pointer moved to, not the click's.
void BackgroundClick(Form1 &window, const QPoint &globalPosition)
{
    if (window.PointerX < 150 && window.PointerY < 150)
        window.Cfg->popup(globalPosition);
}

// The editor runs on its own; the file is applied as it stands now, and again
// at the next use of the menu or the next start. The window is shown without
// taking the focus back: raising it here raced the editor's first window.
void CfgEdtClick(Form1 &window)
{
    const QString path = window.ProgramFolder + window.BaseName + QStringLiteral(".CFG");
    if (!Platform::StartTextEditor(QDir::toNativeSeparators(path)))
        Platform::ShowError(&window, QStringLiteral("Aucun éditeur de texte n'a pu être ouvert sur le fichier de configuration :\n"
                                                    "%1\n"
                                                    "Ouvrez ce fichier vous-même dans un éditeur de texte. Vos modifications "
                                                    "seront appliquées au prochain choix de ce menu ou au prochain démarrage.")
                                         .arg(QDir::toNativeSeparators(path)));
    ReloadConfiguration(window);
    Platform::ShowWithoutFocus(&window);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/registre/registremenu.h"

#include "features/cardlist/cardlistwindow.h"
#include "features/registre/registretasks.h"

#include <QAction>
#include <QMenu>

// The table's order is the menu's order; a separator follows the import, the restore and the
// check, grouping the items in four.
std::vector<RegisterTask> AddRegisterTasks(CardListWindow &list)
{
    const struct
    {
        const char *Text;
        void (*Command)(Form1 &);
        bool SeparatorAfter;
    } items[] = {
        {"Exporter vers un tableur…", ExportToSpreadsheet, false},
        {"Importer d'un tableur…", ImportFromSpreadsheet, true},
        {"Sauvegarder maintenant", BackUpNow, false},
        {"Restaurer une sauvegarde…", RestoreFromBackup, true},
        {"Vérifier le registre", CheckRegister, true},
        {"Catalogue PDF…", MakeCatalogue, false},
        {"Archiver le registre…", ArchiveRegister, false},
    };
    std::vector<RegisterTask> tasks;
    for (const auto &item : items) {
        const QString text = QString::fromUtf8(item.Text);
        QAction *action = list.RegisterMenu->addAction(text);
        // Without a mnemonic, a menu item's accessible name is its text.
        action->setObjectName(text);
        // Each action is paired with its command, in menu order, for the caller to connect.
        tasks.push_back({action, item.Command});
        if (item.SeparatorAfter)
            list.RegisterMenu->addSeparator();
    }
    return tasks;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/registre/taskcommon.h"

#include "features/cardlist/cardlist.h"
#include "features/cardlist/cardlistwindow.h"
#include "features/computetotal.h"
#include "features/photos.h"
#include "features/recordview.h"
#include "platform/messages.h"
#include "register/configfile.h"
#include "register/datafiles.h"
#include "window/form1.h"

// Starts from the register of the program folder, then names the three files after the window's
// base name, BaseName.DON, .IMP and .CFG.
RegisterPaths PathsOf(const Form1 &window)
{
    RegisterPaths paths = RegisterIn(window.ProgramFolder);
    paths.BaseName = window.BaseName;
    paths.DataPath = paths.Folder + paths.BaseName + QStringLiteral(".DON");
    paths.MarkPath = paths.Folder + paths.BaseName + QStringLiteral(".IMP");
    paths.ConfigPath = paths.Folder + paths.BaseName + QStringLiteral(".CFG");
    return paths;
}

QWidget *DialogParent(Form1 &window)
{
    CardListWindow *list = CardListOf(window);
    // The list is the parent only when it exists and is shown; otherwise the main window is.
    return list && list->isVisible() ? static_cast<QWidget *>(list) : &window;
}

void StoreTypingFirst(Form1 &window)
{
    StoreRecord(window);
    FlushDataFiles(window.Files);
    // The checkpoint follows the flush, so the journal is emptied only once the cards are in the
    // files.
    CheckpointDataFiles(window.Files);
}

void ShowRegisterAnew(Form1 &window)
{
    // The card first, then the total and the photos, from the files as they now are.
    ShowRecord(window);
    ComputeTotal(window);
    ShowPhotos(window);
}

bool LoadConfiguration(Form1 &window, const RegisterPaths &paths, Configuration *config)
{
    const ConfigResult result = LoadConfigurationFile(paths.ConfigPath);
    if (!result.Ok) {
        Platform::ShowError(DialogParent(window), ConfigErrorMessage(paths.ConfigPath, result));
        return false;
    }
    *config = result.Config;
    return true;
}

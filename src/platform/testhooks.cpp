// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/taskdialogs.h"
#include "platform/testhooks.h"

#include "register/fileaccess.h"

namespace Platform {

void ResetTestHooks()
{
    RecordedMessages().clear();
    // -1 marks that no exit code has been recorded, since 0 is itself a real exit code.
    RecordedExitCode() = -1;
    RecordedBeeps() = 0;
    LastDocument().clear();
    // The dialog, editor and task-dialog hooks are put back by functions kept beside the hooks
    // they own.
    ResetOpenDialogHooks();
    ResetPrintDialogHooks();
    ResetEditorHooks();
    ResetTaskDialogHooks();
    TestHooks::SetFileHook(nullptr);
}

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/commandname.h"

#include "register/history.h"
#include "window/form1.h"

// Only depth 1 names the command, so a handler nested inside another leaves the name alone.
void NameWindowCommand(Form1 &window, const QString &kind, int record)
{
    if (window.HandlerDepth == 1)
        NameCommand(window.Files, kind, record);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/computetotal.h"

#include "register/total.h"
#include "window/form1.h"

#include <QLineEdit>

void ComputeTotal(Form1 &window)
{
    const QString text = window.TotalPrefix + TotalText(RunningTotal(window.Files));
    // The text is set only when it differs, so an unchanged total is not set again.
    if (window.Total->text() != text)
        window.Total->setText(text);
}

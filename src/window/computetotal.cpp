/*
 * Fills the window's Total box with TotalPrefix followed by the running total.
 */
#include "window/computetotal.h"

#include "records/total.h"
#include "window/form1.h"

#include <QLineEdit>

void ComputeTotal(Form1 &window)
{
    window.Total->setText(window.TotalPrefix + TotalText(RunningTotal(window.Files)));
}

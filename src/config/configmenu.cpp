/*
 * Handlers for the background pointer, background clicks and CfgEdt that leave the window as it
 * is.
 */
#include "config/configmenu.h"

#include "window/form1.h"

void BackgroundMouseMove(Form1 &, const QPointF &)
{
}

void BackgroundClick(Form1 &, const QPoint &)
{
}

void CfgEdtClick(Form1 &)
{
}

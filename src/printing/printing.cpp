/*
 * Print handlers of the main window; ImpYNClick hands the window to StoreRecord.
 */
#include "printing/printing.h"

#include "window/form1.h"
#include "window/recordview.h"

void PrintRecords(Form1 &)
{
}

void ImpYNClick(Form1 &window)
{
    StoreRecord(window);
}

void ImpTClick(Form1 &)
{
}

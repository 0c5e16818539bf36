// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// A click on Impr: the marked records, or all of them, four boxes to a page.
void PrintRecords(Form1 &window);
// A change of ImpYN: the record view is stored with its new mark.
void ImpYNClick(Form1 &window);
// A change of ImpT: print-all mode on or off.
void ImpTClick(Form1 &window);

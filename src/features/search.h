// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// A click on Rech: the next record after the shown one whose fields 1 to 7
// hold the search text, or, with an empty search box, the first empty record.
// A text not found is kept in the box, which says so until it changes.
void SearchClick(Form1 &window);
// The search box back to its plain face, as its text changes.
void ClearNotFound(Form1 &window);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// Efface1 chooses the delete mode: checked clears the shown record into the
// spare record (Restore brings it back); unchecked deletes it by moving the
// following records up.

// Puts the mode's caption on Efface and enables Restore in clear mode only.
void ApplyDeleteMode(Form1 &window);
void DeleteClick(Form1 &window);
void RestoreClick(Form1 &window);

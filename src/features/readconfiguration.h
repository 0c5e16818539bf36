// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;
struct Configuration;
class QString;

// Reads VORNIKEL.CFG and applies it to the window: captions, title, print
// flags, the texts kept for the total and the delete button, field geometry.
// True when the file was applied. A refused file changes nothing and shows
// nothing: its French message is put in `refusal` for the caller, who decides
// what follows (at startup, the end of the program).
bool ReadConfiguration(Form1 &window, QString &refusal);

// The configuration menu's reload: a refused file is shown, and the window
// keeps the configuration it had. True when the file was applied.
bool ReloadConfiguration(Form1 &window);

// Applies an accepted configuration; changes no record, file, Efface caption
// or Total text.
void ApplyConfiguration(Form1 &window, const Configuration &config);

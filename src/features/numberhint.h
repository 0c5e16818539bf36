// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// As the quantity or price box `field` changes: a text that will count other
// than it reads ("1,5 kg" counts 1) tints the box, and a text that is no
// number says in its tooltip what it counts. A number in French form
// ("89,90") needs no word: it is stored in the plain form, which counts it.
void ShowNumberHint(Form1 &window, int field);

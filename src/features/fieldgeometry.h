// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/constants.h"

class Form1;

// The size of the field boxes: each holds FieldMaxLength characters of its
// field, in a box as wide as that many characters need.

// The width in twips of a field box (fixed-pitch, 9 points) that holds n characters.
int FieldWidth(int characters);

// Sets field f's maximum length and box width, then its frame 240 twips wider
// than the box as the window now reports it.
void ApplyFieldGeometry(Form1 &window, int field);

#pragma once

class Form1;

// The most characters each field box holds, fields 1 to 10 at 0 to 9. Fixed by
// the program: the configuration file has no say in them.
constexpr int FieldMaxLength[10] = {50, 16, 16, 50, 50, 50, 50, 16, 16, 45};

// The width in twips of a field box (fixed-pitch, 9 points) that holds n characters.
int FieldWidth(int characters);

// Sets field f's maximum length and box width, then its frame 240 twips wider
// than the box as the window now reports it.
void ApplyFieldGeometry(Form1 &window, int field);

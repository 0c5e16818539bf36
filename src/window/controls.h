#pragma once

class Form1;

// Creates every control of the window at its place, size, colour and font, as
// designed: captions and widths are those of the design until the
// configuration is applied.
void BuildControls(Form1 &window);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "features/fieldgeometry.h"

#include "platform/twips.h"
#include "window/form1.h"

#include <QGroupBox>
#include <QLineEdit>

#include <cmath>

// The twips per character fall as n grows. For example, n = 35 gives 107.5 × 35 = 3762.5, and
// nearbyint (round to nearest, ties to even) makes that 3762, while n = 33 gives 3547.5 and so
// 3548.
int FieldWidth(int n)
{
    // Half to even where the table's factor has a half.
    const auto times = [n](double factor) { return int(std::nearbyint(factor * n)); };
    if (n >= 1 && n <= 3) return 150 * n;
    if (n >= 4 && n <= 5) return 127 * n;
    if (n >= 6 && n <= 10) return 120 * n;
    if (n >= 11 && n <= 15) return 114 * n;
    if (n >= 16 && n <= 20) return 111 * n;
    if (n >= 21 && n <= 25) return 109 * n;
    if (n >= 26 && n <= 30) return 108 * n;
    if (n >= 31 && n <= 40) return times(107.5);
    if (n >= 41 && n <= 50) return 107 * n;
    if (n >= 51 && n <= 90) return times(106.5);
    if (n >= 91 && n <= 110) return 106 * n;
    // Any n outside 1 to 110, including 0 and negatives, comes back unscaled.
    return n;
}

void ApplyFieldGeometry(Form1 &window, int field)
{
    QLineEdit *box = window.Text[field];
    // Fields are numbered from 1, while FieldMaxLength is indexed from 0.
    const int maxLength = FieldMaxLength[field - 1];
    box->setMaxLength(maxLength);
    Platform::SetWidthTwips(box, FieldWidth(maxLength));
    // The box width is read back after being set, so whatever width the box actually took decides
    // the frame's width.
    Platform::SetWidthTwips(window.FieldFrame[field], Platform::WidthTwips(box) + 240);
}

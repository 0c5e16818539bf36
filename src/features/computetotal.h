// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Form1;

// Shows in Total the prefix and the sum of quantity x amount over records 0 to
// 399, as last stored in the data file.
void ComputeTotal(Form1 &window);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

// Shows a report of fichora-outils (the verifier's) in a window of its own,
// its lines as written, to read, select and copy; returns when it is closed.
void ShowReport(const QString &title, const QString &text);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// What verifier found: problems, each a line of plain French, and remarks on
// things that look odd but are normal.
struct Report
{
    QStringList Lines;
    int ProblemCount = 0;
};

// Adds a group of problems of one kind; a long group is cut short, so that a
// badly damaged file does not flood the screen, but every problem is counted.
void AddProblems(Report &report, const QStringList &problems);
void AddProblem(Report &report, const QString &problem);
void AddRemark(Report &report, const QString &remark);

// "Fiche 12" for records 0 to 399, "Fiche de réserve" for record 400.
QString RecordName(int record);

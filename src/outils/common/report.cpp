// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/report.h"

#include "register/constants.h"

namespace {

constexpr int ShownPerGroup = 20;

} // namespace

void AddProblems(Report &report, const QStringList &problems)
{
    // Only the first 20 are listed: 23 problems give 20 lines, then "… et 3 autres du même
    // genre.".
    for (int i = 0; i < problems.size() && i < ShownPerGroup; ++i)
        report.Lines.append(QStringLiteral("- ") + problems.at(i));
    if (problems.size() > ShownPerGroup)
        report.Lines.append(QStringLiteral("  … et %1 autres du même genre.").arg(problems.size() - ShownPerGroup));
    // The count takes every problem, shown or cut.
    report.ProblemCount += int(problems.size());
}

void AddProblem(Report &report, const QString &problem)
{
    AddProblems(report, {problem});
}

void AddRemark(Report &report, const QString &remark)
{
    report.Lines.append(QStringLiteral("Remarque : ") + remark);
}

QString RecordName(int record)
{
    // Records count from 0 but show from 1, so record 11 is "Fiche 12"; SpareRecord gets its own
    // name.
    return record == SpareRecord ? QStringLiteral("Fiche de réserve") : QStringLiteral("Fiche %1").arg(record + 1);
}

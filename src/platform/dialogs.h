// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The standard dialogs the commands show. A test answers the next dialog in
// the user's place, so that nothing is shown; while messages are recorded, a
// dialog nobody answered counts as cancelled.
namespace Platform {

// The Open dialog, starting in `folder`, with no title and no file-type
// filter: the full path of the chosen file, nothing when it was cancelled.
std::optional<QString> ChooseFileToOpen(QWidget *parent, const QString &folder);

// The answer the next Open dialog gives: a path, or nothing for a cancel.
void AnswerNextOpenDialog(const std::optional<QString> &answer);
// The starting folders of the Open dialogs answered in the user's place, oldest first.
QStringList &AnsweredOpenDialogFolders();

} // namespace Platform

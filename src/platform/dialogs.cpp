// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs.h"

#include "platform/messages.h"
#include "platform/testhooks.h"

#include <QFileDialog>

namespace Platform {

namespace {
// The answer set by AnswerNextOpenDialog, used once: HasNextAnswer is cleared as soon as a dialog
// takes it.
bool HasNextAnswer = false;
bool NextIsCancel = true;
QString NextPath;
}

std::optional<QString> ChooseFileToOpen(QWidget *parent, const QString &folder)
{
    if (HasNextAnswer || IsRecording()) {
        AnsweredOpenDialogFolders().append(folder);
        // While recording with no answer set, the dialog counts as cancelled; either way the
        // starting folder has been logged for tests to check.
        const bool cancel = !HasNextAnswer || NextIsCancel;
        HasNextAnswer = false;
        if (cancel)
            return std::nullopt;
        return NextPath;
    }
    const QString path = QFileDialog::getOpenFileName(parent, QString(), folder);
    // QFileDialog returns an empty string when the user cancels.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void AnswerNextOpenDialog(const std::optional<QString> &answer)
{
    HasNextAnswer = true;
    NextIsCancel = !answer.has_value();
    NextPath = answer.value_or(QString());
}

QStringList &AnsweredOpenDialogFolders()
{
    static QStringList folders;
    return folders;
}

void ResetOpenDialogHooks()
{
    HasNextAnswer = false;
    NextIsCancel = true;
    NextPath.clear();
    AnsweredOpenDialogFolders().clear();
}

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QProgressDialog;
class QWidget;

// The dialogs of the register's tasks: a file to write, a folder, a choice in
// a list, a question that first shows what would change, a report, progress,
// and a document opened in the desktop's viewer. A test answers the next one
// of each in the user's place; while messages are recorded, a dialog nobody
// answered counts as cancelled, and what a question or a report would show
// is recorded among the messages.
namespace Platform {

// The Save dialog, on `suggested` (a path), with a file-type filter such as
// "Tableur CSV (*.csv)": the chosen path, nothing when cancelled.
std::optional<QString> ChooseFileToWrite(QWidget *parent, const QString &title, const QString &suggested, const QString &filter);
void AnswerNextWriteDialog(const std::optional<QString> &answer);

// A folder chooser starting in `folder`.
std::optional<QString> ChooseFolder(QWidget *parent, const QString &title, const QString &folder);
void AnswerNextFolderDialog(const std::optional<QString> &answer);

// One of `items`, by its index; nothing when cancelled.
std::optional<int> ChooseAmong(QWidget *parent, const QString &title, const QString &label, const QStringList &items);
void AnswerNextChoice(const std::optional<int> &answer);

// A check box and a choice in a list, set before a task starts: their state
// when accepted, nothing when cancelled.
struct TaskOptions
{
    bool Checked = false;
    int Choice = 0;
};
std::optional<TaskOptions> ChooseOptions(QWidget *parent, const QString &title, const QString &check, const QString &choiceLabel,
                                         const QStringList &choices);
void AnswerNextOptions(const std::optional<TaskOptions> &answer);

// Shows `text(option)` and asks: `accept` goes on, Cancel gives nothing.
// With an `option` caption, a check box under the text changes it, and the
// text follows the box; the answer is the box's state (false without one).
std::optional<bool> AskAfterShowing(QWidget *parent, const QString &title, const std::function<QString(bool)> &text,
                                    const QString &option, const QString &accept);
// The answer of the next question: nothing for Cancel, else the box's state.
void AnswerNextQuestion(const std::optional<bool> &answer);

// A long text in a window of its own, to read and copy.
void ShowReport(QWidget *parent, const QString &title, const QString &text);

// A window-modal progress dialog that can be cancelled; StepProgress sets
// its value, lets the windows repaint, and says whether to go on.
std::unique_ptr<QProgressDialog> StartProgress(QWidget *parent, const QString &label, int maximum);
bool StepProgress(QProgressDialog *progress, int value);

// Runs `work`, which cannot say how far it is (reading a large file), on
// another thread while a progress dialog without steps keeps the windows
// painted; returns once it is done. `work` touches no widget.
void RunWithBusyProgress(QWidget *parent, const QString &label, const std::function<void()> &work);

// Opens a document (a PDF) in the desktop's own viewer, without waiting;
// while recording, the path is noted instead. False when nothing opens it.
bool OpenDocument(const QString &path);
QStringList &OpenedDocuments();

void ResetTaskDialogHooks();

} // namespace Platform

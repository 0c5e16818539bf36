// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/taskdialogs.h"

#include "platform/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace Platform {

namespace {

// The answer a test gave for the next dialog of one kind.
template <typename T>
struct NextAnswer
{
    // Given with no Value is a test's Cancel; not Given means no answer at all.
    bool Given = false;
    std::optional<T> Value;

    // True when the dialog is answered without being shown.
    bool Take(std::optional<T> *answer)
    {
        // With no answer and no recording, the real dialog is shown; while recording, a missing
        // answer counts as cancelled. Either way the answer is used up.
        if (!Given && !IsRecording())
            return false;
        *answer = Given ? Value : std::nullopt;
        Given = false;
        Value.reset();
        return true;
    }
    void Set(const std::optional<T> &value)
    {
        Given = true;
        Value = value;
    }
};

// One pending answer for each kind of dialog, so a test can answer several different dialogs in
// advance.
NextAnswer<QString> WriteAnswer, FolderAnswer;
NextAnswer<int> ChoiceAnswer;
NextAnswer<bool> QuestionAnswer;
NextAnswer<TaskOptions> OptionsAnswer;

// The file dialogs give an empty string on cancel, turned here into nothing.
std::optional<QString> NonEmpty(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

std::optional<QString> ChooseFileToWrite(QWidget *parent, const QString &title, const QString &suggested, const QString &filter)
{
    std::optional<QString> answer;
    if (WriteAnswer.Take(&answer))
        return answer;
    return NonEmpty(QFileDialog::getSaveFileName(parent, title, suggested, filter));
}

void AnswerNextWriteDialog(const std::optional<QString> &answer)
{
    WriteAnswer.Set(answer);
}

std::optional<QString> ChooseFolder(QWidget *parent, const QString &title, const QString &folder)
{
    std::optional<QString> answer;
    if (FolderAnswer.Take(&answer))
        return answer;
    return NonEmpty(QFileDialog::getExistingDirectory(parent, title, folder));
}

void AnswerNextFolderDialog(const std::optional<QString> &answer)
{
    FolderAnswer.Set(answer);
}

std::optional<int> ChooseAmong(QWidget *parent, const QString &title, const QString &label, const QStringList &items)
{
    std::optional<int> answer;
    if (ChoiceAnswer.Take(&answer))
        return answer;
    bool ok = false;
    // Not editable, starting on the first item; ok stays false on cancel.
    const QString chosen = QInputDialog::getItem(parent, title, label, items, 0, false, &ok);
    if (!ok || !items.contains(chosen))
        return std::nullopt;
    // The index of the first equal text: with items A, B, A, choosing the second A gives 0.
    return int(items.indexOf(chosen));
}

void AnswerNextChoice(const std::optional<int> &answer)
{
    ChoiceAnswer.Set(answer);
}

std::optional<TaskOptions> ChooseOptions(QWidget *parent, const QString &title, const QString &check, const QString &choiceLabel,
                                         const QStringList &choices)
{
    std::optional<TaskOptions> answer;
    if (OptionsAnswer.Take(&answer))
        return answer;
    // The layout and widgets belong to the dialog and go with it when it leaves the stack.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QFormLayout(&dialog);
    auto *box = new QCheckBox(check);
    box->setAccessibleName(check);
    layout->addRow(box);
    auto *choice = new QComboBox;
    choice->addItems(choices);
    choice->setAccessibleName(choiceLabel);
    layout->addRow(choiceLabel, choice);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The combo's index, which is -1 when `choices` is empty.
    return TaskOptions{box->isChecked(), choice->currentIndex()};
}

void AnswerNextOptions(const std::optional<TaskOptions> &answer)
{
    OptionsAnswer.Set(answer);
}

std::optional<bool> AskAfterShowing(QWidget *parent, const QString &title, const std::function<QString(bool)> &text,
                                    const QString &option, const QString &accept)
{
    std::optional<bool> answer;
    if (QuestionAnswer.Take(&answer)) {
        // The text is recorded as it would read for the answer's box state, false for a Cancel.
        RecordedMessages().append(text(answer.value_or(false)));
        return answer;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    // The box starts unchecked, so the text first reads as for false.
    auto *shown = new QLabel(text(false));
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(shown);
    QCheckBox *box = nullptr;
    if (!option.isEmpty()) {
        box = new QCheckBox(option);
        box->setAccessibleName(option);
        layout->addWidget(box);
        // The lambda keeps its own copy of `text` and lives as long as the label.
        QObject::connect(box, &QCheckBox::toggled, shown, [shown, text](bool on) { shown->setText(text(on)); });
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton *go = buttons->addButton(accept, QDialogButtonBox::AcceptRole);
    go->setAccessibleName(accept);
    // Cancel is the default button, so Enter does not start the task.
    buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Without a check box the answer is false.
    return box && box->isChecked();
}

void AnswerNextQuestion(const std::optional<bool> &answer)
{
    QuestionAnswer.Set(answer);
}

void ShowReport(QWidget *parent, const QString &title, const QString &text)
{
    // A report needs no answer: while recording, its text is only kept among the messages.
    if (IsRecording()) {
        RecordedMessages().append(text);
        return;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *report = new QPlainTextEdit(text);
    report->setReadOnly(true);
    report->setAccessibleName(title);
    layout->addWidget(report);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    // The Close button has the reject role, so rejected is the signal that closes the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(640, 420);
    dialog.exec();
}

std::unique_ptr<QProgressDialog> StartProgress(QWidget *parent, const QString &label, int maximum)
{
    // Autoclose and autoreset are off, so reaching the maximum neither hides nor resets the
    // dialog; below 300 ms it never appears.
    auto progress = std::make_unique<QProgressDialog>(label, QStringLiteral("Annuler"), 0, maximum, parent);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(300);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    return progress;
}

bool StepProgress(QProgressDialog *progress, int value)
{
    progress->setValue(value);
    // Repaints without handling typing or clicks in this call; whether to go on is read from
    // wasCanceled.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !progress->wasCanceled();
}

void RunWithBusyProgress(QWidget *parent, const QString &label, const std::function<void()> &work)
{
    // A range of 0 to 0 shows a moving bar with no value, and there is no Cancel button because
    // the work cannot be stopped.
    QProgressDialog busy(label, QString(), 0, 0, parent);
    busy.setCancelButton(nullptr);
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(300);
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    // Connected before the work starts, so its end is not missed; when it is already done, no loop
    // is run.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(work));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Returns only once the work has ended, even if the loop left early.
    watcher.waitForFinished();
}

bool OpenDocument(const QString &path)
{
    if (IsRecording()) {
        // While recording, the path is noted and the call reports success.
        OpenedDocuments().append(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QStringList &OpenedDocuments()
{
    static QStringList opened;
    return opened;
}

void ResetTaskDialogHooks()
{
    // Clears every pending answer and the noted documents; recording stays as it was.
    WriteAnswer = {};
    FolderAnswer = {};
    ChoiceAnswer = {};
    QuestionAnswer = {};
    OptionsAnswer = {};
    OpenedDocuments().clear();
}

} // namespace Platform

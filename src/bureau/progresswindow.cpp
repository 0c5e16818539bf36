// SPDX-License-Identifier: GPL-3.0-or-later
#include "progresswindow.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

#include <cstdio>

namespace {

// "progression 120 400": how far the command has got, and where it ends.
bool ShowProgressLine(QProgressDialog &dialog, const QString &step, const QByteArray &line)
{
    // The line is trimmed of its newline and split on single spaces, so « progression 120 400 »
    // gives three words; any other shape returns false and the line is kept as ordinary output.
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 3 || words[0] != "progression")
        return false;
    const int done = words[1].toInt();
    const int count = words[2].toInt();
    // A count of zero or less, including an unreadable one that toInt turns into 0, leaves the
    // dialog as it was but still takes the line.
    if (count <= 0)
        return true;
    dialog.setMaximum(count);
    // The value is clamped so a done above count never passes the maximum, while the label keeps
    // the raw numbers: 120 and 400 give « fiche 120 sur 400 ».
    dialog.setValue(qMin(done, count));
    dialog.setLabelText(step.arg(done).arg(count));
    return true;
}

} // namespace

int RunWithProgress(const ProgressTask &task)
{
    QProgressDialog dialog;
    dialog.setWindowTitle(task.Title);
    dialog.setLabelText(task.Waiting);
    dialog.setCancelButtonText(QStringLiteral("Annuler"));
    // A range of 0 to 0 makes QProgressDialog show a busy bar rather than a percentage.
    dialog.setRange(0, 0);  // busy until the first line comes
    // Without this and autoReset, the dialog would hide or reset itself once the value reaches the
    // maximum, before the process has ended.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // The dialog shows at once instead of after Qt's usual delay.
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(360);

    QProcess process;
    QByteArray said;
    QByteArray messages;
    int status = 1;
    bool cancelled = false;
    // Only whole lines are read here; a partial line waits in the process buffer until its newline
    // comes or until finished takes the rest.
    const auto readLines = [&] {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (!ShowProgressLine(dialog, task.Step, line))
                said += line;
        }
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &dialog, readLines);
    QObject::connect(&process, &QProcess::readyReadStandardError, &dialog,
                     [&] { messages += process.readAllStandardError(); });
    // The lines still buffered are read first, then any unterminated tail is kept as it is; a
    // crash counts as status 1, and exit() ends the exec() below.
    QObject::connect(&process, &QProcess::finished, &dialog, [&](int code, QProcess::ExitStatus exit) {
        readLines();
        said += process.readAllStandardOutput();
        messages += process.readAllStandardError();
        status = exit == QProcess::NormalExit ? code : 1;
        QCoreApplication::exit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &dialog, [&](QProcess::ProcessError error) {
        // Only a failed start ends the loop here; a process that did start ends it through
        // finished.
        if (error != QProcess::FailedToStart)
            return;
        messages += QStringLiteral("Impossible de lancer %1.\n").arg(task.Program).toUtf8();
        QCoreApplication::exit();
    });
    // Asked to stop, the command stops soon and leaves nothing written; one
    // that does not is stopped after a while.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        // Once cancelled is set, it outweighs any status the process then returns.
        cancelled = true;
        dialog.setLabelText(QStringLiteral("Annulation…"));
        process.terminate();
        // The timer is owned by process, so it cannot fire after process is destroyed when this
        // function returns.
        QTimer::singleShot(5000, &process, [&] { process.kill(); });
    });

    process.start(task.Program, task.Arguments);
    dialog.show();
    // The application's event loop runs until finished or a failed start calls exit.
    QCoreApplication::exec();
    // If the loop was left while the process still runs, the process is killed and waited for
    // before the QProcess goes out of scope.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    // Output is passed on only now, after the loop: first the ordinary lines, then the messages.
    std::fputs(said.constData(), stdout);
    std::fputs(messages.constData(), stderr);
    return cancelled ? TaskCancelled : status;
}

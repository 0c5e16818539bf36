// SPDX-License-Identifier: GPL-3.0-or-later
#include "cataloguewindow.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

#include <cstdio>

namespace {

// "progression 120 400": the record just placed and the number of records.
void ShowProgressLine(QProgressDialog &dialog, const QByteArray &line)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 3 || words[0] != "progression")
        return;
    const int done = words[1].toInt();
    const int count = words[2].toInt();
    if (count <= 0)
        return;
    dialog.setMaximum(count);
    dialog.setValue(done);
    dialog.setLabelText(QStringLiteral("Catalogue : fiche %1 sur %2").arg(done).arg(count));
}

} // namespace

int MakeCatalogueInWindow(const QString &outils, const QString &pdf)
{
    QProgressDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Catalogue PDF"));
    dialog.setLabelText(QStringLiteral("Lecture du registre…"));
    dialog.setCancelButtonText(QStringLiteral("Annuler"));
    dialog.setRange(0, 0);  // busy until the first record is placed
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(360);

    QProcess process;
    QByteArray messages;
    int status = 1;
    bool cancelled = false;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &dialog, [&] {
        while (process.canReadLine())
            ShowProgressLine(dialog, process.readLine());
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, &dialog,
                     [&] { messages += process.readAllStandardError(); });
    QObject::connect(&process, &QProcess::finished, &dialog, [&](int code, QProcess::ExitStatus exit) {
        messages += process.readAllStandardError();
        status = exit == QProcess::NormalExit ? code : 1;
        QCoreApplication::exit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &dialog, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        messages += QStringLiteral("Impossible de lancer %1.\n").arg(outils).toUtf8();
        QCoreApplication::exit();
    });
    // Asked to stop, the command stops at its next record and writes
    // nothing; one that does not is stopped after a while.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        cancelled = true;
        dialog.setLabelText(QStringLiteral("Annulation…"));
        process.terminate();
        QTimer::singleShot(5000, &process, [&] { process.kill(); });
    });

    process.start(outils, {QStringLiteral("catalogue"), pdf, QStringLiteral("--progression")});
    dialog.show();
    QCoreApplication::exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    std::fputs(messages.constData(), stderr);
    return cancelled ? CatalogueCancelled : status;
}

#include "window/events.h"

#include "config/configmenu.h"
#include "photos/photos.h"
#include "platform/messages.h"
#include "printing/printing.h"
#include "window/deleterestore.h"
#include "window/search.h"
#include "window/startup.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

void RethrowPending(Form1 &window)
{
    if (!window.PendingError)
        return;
    const FileError error = *window.PendingError;
    window.PendingError.reset();
    throw error;
}

template <typename Control, typename Signal, typename Handler>
void On(Form1 &window, Control *control, Signal signal, Handler handler)
{
    QObject::connect(control, signal, &window, [&window, handler](auto... value) {
        RunHandler(window, [&] { handler(window, value...); });
    }, Qt::DirectConnection);
}

} // namespace

void ConnectEvents(Form1 &window)
{
    On(window, window.HScroll1, &QScrollBar::valueChanged, [](Form1 &w, int p) { Navigate(w, p); });
    On(window, window.Rafrais, &QPushButton::clicked, [](Form1 &w, bool) { Refresh(w); });
    On(window, window.Rech, &QPushButton::clicked, [](Form1 &w, bool) { SearchClick(w); });
    On(window, window.Efface1, &QCheckBox::toggled, [](Form1 &w, bool) { ApplyDeleteMode(w); });
    On(window, window.Efface, &QPushButton::clicked, [](Form1 &w, bool) { DeleteClick(w); });
    On(window, window.Restore, &QPushButton::clicked, [](Form1 &w, bool) { RestoreClick(w); });
    On(window, window.Check1, &QCheckBox::toggled, [](Form1 &w, bool) { Check1Click(w); });
    On(window, window.OpenFile, &QPushButton::clicked, [](Form1 &w, bool) { AddPhoto(w); });
    On(window, window.HScroll2, &QScrollBar::valueChanged, [](Form1 &w, int) { ShowSelectedPhoto(w); });
    On(window, window.Impr, &QPushButton::clicked, [](Form1 &w, bool) { PrintRecords(w); });
    On(window, window.ImpYN, &QCheckBox::toggled, [](Form1 &w, bool) { ImpYNClick(w); });
    On(window, window.ImpT, &QCheckBox::toggled, [](Form1 &w, bool) { ImpTClick(w); });
    On(window, window.CfgEdt, &QAction::triggered, [](Form1 &w, bool) { CfgEdtClick(w); });
}

void SetFromProgram(Form1 &window, QCheckBox *box, bool checked)
{
    box->setChecked(checked);
    RethrowPending(window);
}

void SetFromProgram(Form1 &window, QScrollBar *bar, int value)
{
    bar->setValue(value);
    RethrowPending(window);
}

void FinishOutermostHandler(Form1 &window)
{
    if (window.Ended)
        return;
    if (window.PendingError) {
        const QString message = window.PendingError->Message;
        window.PendingError.reset();
        EndProgram(window, message);
        return;
    }
    try {
        FlushDataFiles(window.Files);
    } catch (const FileError &error) {
        EndProgram(window, error.Message);
    }
}

void EndProgram(Form1 &window, const QString &message)
{
    if (window.Ended)
        return;
    window.Ended = true;
    CloseDataFiles(window.Files);
    Platform::ShowError(&window, message);
    Platform::EndProcess(1);
}

void Image1Clicked(Form1 &window)
{
    RunHandler(window, [&] { Image1Click(window); });
}

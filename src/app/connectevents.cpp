#include "app/connectevents.h"

#include "features/configmenu.h"
#include "features/deleterestore.h"
#include "features/photos.h"
#include "features/printing.h"
#include "features/search.h"
#include "features/startup.h"
#include "platform/twips.h"
#include "platform/windowstate.h"
#include "services/handlers.h"
#include "window/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The connection runs in the emitter's thread, at once, as the value changes.
template <typename Control, typename Signal, typename Handler>
void On(Form1 &window, Control *control, Signal signal, Handler handler)
{
    QObject::connect(control, signal, &window, [&window, handler](auto... value) {
        RunHandler(window, [&] { handler(window, value...); });
    }, Qt::DirectConnection);
}

template <typename Signal, typename Handler>
void Direct(Form1 &window, Signal signal, Handler handler)
{
    QObject::connect(&window, signal, &window, [&window, handler](auto... value) {
        handler(window, value...);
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
    On(window, &window, &Form1::Image1Clicked, [](Form1 &w) { Image1Click(w); });

    Direct(window, &Form1::Closing, [](Form1 &w) { Shutdown(w); });
    Direct(window, &Form1::BackgroundMouseMoved, [](Form1 &w, const QPointF &p) { BackgroundMouseMove(w, p); });
    Direct(window, &Form1::BackgroundPressed, [](Form1 &w, const QPoint &p) { BackgroundClick(w, p); });
    Direct(window, &Form1::RestoredFromMaximised, [](Form1 &w) {
        Platform::RestoreDesignedSize(&w, Platform::TwipsToPixelsX(Form1::DesignedWidthTwips), Platform::TwipsToPixelsY(Form1::DesignedHeightTwips));
    });
}

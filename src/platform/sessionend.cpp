// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sessionend.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

// The signal handler writes to end 1; the event loop watches end 0.
int SignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    // The handler only writes one byte, a call allowed inside a signal handler; endSession runs
    // later, on the event thread.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

void CloseOnSessionEnd(QWidget *window, const std::function<void()> &endSession)
{
    std::signal(SIGXFSZ, SIG_IGN);
    // When the pair cannot be made, no signal handler is installed and the session manager's
    // request is not connected either.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [endSession] {
        char byte;
        // One byte is read for each signal, so the notifier does not fire again for the same one.
        [[maybe_unused]] const ssize_t n = ::read(SignalPipe[0], &byte, 1);
        endSession();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by one of these signals carry on instead of
    // failing.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);

    // A session manager that ends the session: the record is stored as at any close.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, window, [endSession](QSessionManager &) {
        endSession();
    });
}

} // namespace Platform

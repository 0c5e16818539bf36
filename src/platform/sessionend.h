#pragma once

class QWidget;

namespace Platform {

// Closes `window` the ordinary way (so the shown record is stored) when the
// desktop session ends or the system asks the program to stop (SIGTERM,
// SIGHUP, SIGINT). Also makes a write past the file-size limit fail with an
// error the program can report, rather than kill it.
void CloseOnSessionEnd(QWidget *window);

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tests answer for the user through hooks kept beside each thing they
// stand in for: the next Open dialog's answer and the folders it was asked
// in, the next Print dialog's answer, a failing or replaced editor and the
// editors started, the last printed document, the recorded messages, exit
// code and beeps. ResetTestHooks puts every one of them back to "nothing
// asked, nothing seen", so that no test leaks into the next; the tests call
// it before each test. Whether messages are recorded is left as it is.
namespace Platform {

void ResetTestHooks();

// Each file's own part of it, defined beside its hooks.
void ResetOpenDialogHooks();
void ResetPrintDialogHooks();
void ResetEditorHooks();

} // namespace Platform

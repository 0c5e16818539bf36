// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Platform {

// Qt's own texts (the buttons and labels of the Open and Print dialogs, of
// the message boxes) in French, whatever the session's language, as all of
// the program's own texts are; from Qt's translations (Debian:
// qt6-translations-l10n). Nothing changes when they are missing. Returns
// whether they were loaded.
bool LoadQtTranslations();

} // namespace Platform

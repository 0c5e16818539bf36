// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources.h"

// Resources compiled into a static library must be registered by hand.
static void RegisterResources()
{
    Q_INIT_RESOURCE(fichora);
}

namespace Platform {

QIcon BuiltInIcon()
{
    static const bool registered = (RegisterResources(), true);
    Q_UNUSED(registered);
    return QIcon(QStringLiteral(":/fichora.png"));
}

} // namespace Platform

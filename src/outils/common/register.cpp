// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils/common/register.h"

#include "outils/common/console.h"
#include "register/configfile.h"

#include <QDir>
#include <QFileInfo>

RegisterPaths CurrentRegister()
{
    RegisterPaths paths;
    paths.Folder = QDir::currentPath();
    if (!paths.Folder.endsWith(QLatin1Char('/')))
        paths.Folder += QLatin1Char('/');
    paths.BaseName = QStringLiteral("VORNIKEL");
    paths.DataPath = paths.Folder + paths.BaseName + QStringLiteral(".DON");
    paths.MarkPath = paths.Folder + paths.BaseName + QStringLiteral(".IMP");
    paths.ConfigPath = paths.Folder + paths.BaseName + QStringLiteral(".CFG");
    paths.PhotoFolder = paths.Folder + QStringLiteral("PHOTOS/");
    return paths;
}

QString Shown(const RegisterPaths &paths, const QString &path)
{
    if (path.startsWith(paths.Folder))
        return QDir::toNativeSeparators(path.mid(paths.Folder.size()));
    return QDir::toNativeSeparators(path);
}

bool IsRegisterFile(const RegisterPaths &paths, const QString &target)
{
    const QFileInfo info(target);
    for (const QString &own : {paths.DataPath, paths.MarkPath, paths.ConfigPath}) {
        if (info.absoluteFilePath() == QFileInfo(own).absoluteFilePath())
            return true;
        if (info.exists() && info.canonicalFilePath() == QFileInfo(own).canonicalFilePath())
            return true;
    }
    return false;
}

bool LoadRegisterConfiguration(const RegisterPaths &paths, Configuration *config)
{
    const ConfigResult result = LoadConfigurationFile(paths.ConfigPath);
    if (!result.Ok) {
        PrintError(ConfigErrorMessage(paths.ConfigPath, result));
        return false;
    }
    *config = result.Config;
    return true;
}

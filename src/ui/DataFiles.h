#pragma once
// The one place that knows where Tonaric's data files (the bank list files) live:
// beside the executable first, so that a build tree runs as it is, then the install
// data folder <prefix>/share/tonaric, found from the executable's folder <prefix>/bin
// so that an installed tree may be moved or unpacked anywhere.
#include <QString>
#include <QStringList>

// The folders searched, in order, for an executable in executableDir.
QStringList DataFileFolders(const QString& executableDir);
// The first existing file of that name in those folders, or an empty string.
QString DataFilePath(const QString& name, const QString& executableDir);
// The same for the running program (QCoreApplication::applicationDirPath()).
QString DataFilePath(const QString& name);

/*
 * Resolves a data file name to an absolute path by trying folders computed from the executable's
 * own folder.
 */
#include "ui/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList DataFileFolders(const QString& executableDir) {
  const QDir bin(executableDir);
  return {QDir::cleanPath(bin.absolutePath()),
          QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/tonaric")))};
}

QString DataFilePath(const QString& name, const QString& executableDir) {
  for (const QString& folder : DataFileFolders(executableDir)) {
    const QFileInfo file(QDir(folder), name);
    // isFile() turns down a directory of that name, so the search goes on to the next folder.
    if (file.isFile()) return file.absoluteFilePath();
  }
  return {};
}

QString DataFilePath(const QString& name) {
  return DataFilePath(name, QCoreApplication::applicationDirPath());
}

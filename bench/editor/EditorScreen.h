// The screen the editor benchmarks run on: Qt's offscreen platform with a screen sized so that the
// main window's picture area comes out 1600 × 1000, unless the environment names a platform.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace lf::bench {

// The window keeps 16 pixels from the screen's width, and the menu bar and 48 pixels from its
// height; the scroll bars take their share of what remains.
inline constexpr int kScreenWidth = 1630;
inline constexpr int kScreenHeight = 1081;

// Call before the QApplication is made; returns the screen's description file, for the caller to
// remove once the application exists (empty when the environment named a platform).
inline QString UseEditorScreen() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return {};
    const QString path = QDir::temp().filePath(
        QStringLiteral("lumaforge-bench-screen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": %1, "
                              "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(kScreenWidth)
                   .arg(kScreenHeight)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(path));
    return path;
}

}  // namespace lf::bench

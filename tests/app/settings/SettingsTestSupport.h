#pragma once
// What the settings tests share: an empty store per test, the store's file, and Python's
// reading of files the program wrote.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace settingstest {

/// The store's INI file (in the test program's own home folder).
inline QString storeFile()
{
    return QSettings().fileName();
}

/// Empties the store before and after each test.
class EmptyStore : public testing::Test {
protected:
    EmptyStore() { QSettings().clear(); }
    ~EmptyStore() override
    {
        QSettings().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

/// Runs `script` with Debian's python3 and the arguments; its standard output, or an empty
/// array with the failure recorded when Python fails.
inline QByteArray runPython(const char* script, const QStringList& arguments = {}, int timeoutMs = 60000)
{
    QProcess python;
    python.start(QStringLiteral(ZVK_PYTHON3), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    if (!python.waitForFinished(timeoutMs) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    return python.readAllStandardOutput();
}

/// `runPython` whose output is one JSON document.
inline QJsonDocument pythonJson(const char* script, const QStringList& arguments = {})
{
    return QJsonDocument::fromJson(runPython(script, arguments));
}

/// Replaces the store's file with `text`. The length of each text differs, so the store
/// sees a new file even within the same millisecond.
inline void writeStoreFile(const QByteArray& text)
{
    static int generation = 0;
    QSettings().sync();
    QDir().mkpath(QFileInfo(storeFile()).absolutePath());
    QFile file(storeFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.write("\n;" + QByteArray(++generation, 'x') + "\n");
}

} // namespace settingstest

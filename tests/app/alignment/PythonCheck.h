#pragma once
// Runs a python3 script (Debian's, with numpy and OpenCV) with arguments and gives back
// what it printed; the cross-checks of the alignment tests compare against it.

#include <QProcess>
#include <QString>
#include <QStringList>

inline QString RunPython(const QString& script, const QStringList& arguments = {})
{
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral(ZVK_PYTHON3), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!python.waitForFinished(60000))
        return QStringLiteral("python did not finish");
    return QString::fromUtf8(python.readAll());
}

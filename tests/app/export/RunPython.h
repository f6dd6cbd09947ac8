#pragma once
// The export tests' outside reader: a Python script run by the system interpreter (which
// has PIL, numpy and the csv module).

#include <QProcess>
#include <QString>
#include <QStringList>

namespace exporttest {

/// The script's standard output, trimmed, followed by " ERR " and its standard error when
/// it wrote any; "timeout" when it did not finish within a minute.
inline QString python(const QString& script, const QStringList& args)
{
    QProcess process;
    process.start("/usr/bin/python3", QStringList{"-c", script} + args);
    if (!process.waitForFinished(60000))
        return "timeout";
    const QString err = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed() + (err.isEmpty() ? "" : " ERR " + err);
}

}  // namespace exporttest

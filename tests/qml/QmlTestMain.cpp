// Runs the tst_*.qml files of this folder under Qt Quick Test with the program's QML
// types, style and compiled-in interface, in a fresh home folder.

#include "AppStart.h"
#include "services/FunctionServices.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT
public:
    Setup()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
        QDir().mkpath(home.path() + "/run");
        QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toLocal8Bit());
        setApplicationIdentity();
    }

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        setupStyle(nullptr, *engine);
        // Types are registered once per process, image providers once per engine.
        if (registered)
            engine->addImageProvider(QStringLiteral("function_chip"), new FunctionChipImageProvider());
        else
            registerAllQmlTypes(*engine);
        registered = true;
    }

private:
    QTemporaryDir home;
    bool registered = false;
};

QUICK_TEST_MAIN_WITH_SETUP(velmora_qml, Setup)

#include "QmlTestMain.moc"

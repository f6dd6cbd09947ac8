#include "OstrixApplication.h"

#include "settings/AppSettingsModel.h"
#include "zvk/Log.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QQmlIncubationController>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;

void setEnvironmentFlag(const char* name)
{
    qputenv(name, QByteArrayLiteral("1"));
}

} // namespace

void zvkMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    zvkLogWriteLine(text.toUtf8().constData());
    if (previousHandler)
        previousHandler(type, context, text);
}

void installMessageHandler()
{
    previousHandler = qInstallMessageHandler(zvkMessageOutput);
}

void flushDeferredDeletes()
{
    // Deleting an object can defer the deletion of the objects it owned; a few rounds
    // reach the bottom of tab, frame and module.
    for (int round = 0; round < 8; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void finishObjectsBeingCreated(QQmlEngine& engine)
{
    QQmlIncubationController* controller = engine.incubationController();
    if (!controller)
        return;
    // The window made them in its idle time between frames, which the program's end leaves
    // none of: finished at once, they go with the rest; left half made, the engine counts
    // them as still being created when it goes, and what they had made stays behind.
    // Bounded, should a finished object keep starting new ones.
    QElapsedTimer timer;
    timer.start();
    while (controller->incubatingObjectCount() > 0 && timer.elapsed() < 60000)
        controller->incubateFor(100);
}

namespace {

// Options of the windowing system that QApplication takes out of the command line itself.
const QStringList kQtGuiOptions = {
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"), QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"), QStringLiteral("reverse"),
    QStringLiteral("session"), QStringLiteral("display"), QStringLiteral("geometry"), QStringLiteral("style"),
    QStringLiteral("stylesheet"), QStringLiteral("widgetcount"), QStringLiteral("title"), QStringLiteral("name"),
    QStringLiteral("dialogs"), QStringLiteral("fontengine"), QStringLiteral("nograb"), QStringLiteral("dograb"),
    QStringLiteral("sync"), QStringLiteral("visual"), QStringLiteral("ncols"), QStringLiteral("cmap"),
};

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption verbose{{QStringLiteral("v"), QStringLiteral("verbose")},
        QCoreApplication::translate("main", "Enable verbose logging.")};
    QCommandLineOption reset{QStringLiteral("reset"), QCoreApplication::translate("main", "Reset all settings.")};
    QCommandLineOption emulators{{QStringLiteral("emu"), QStringLiteral("enable-emulators")},
        QCoreApplication::translate("main", "Enable camera emulators.")};
    QCommandLineOption wtrxEmulator{{QStringLiteral("wtrxemu"), QStringLiteral("enable-wtrx-emulator")},
        QCoreApplication::translate("main", "Enable WTRX emulator.")};
    QCommandLineOption automation{{QStringLiteral("aut"), QStringLiteral("enable-automation")},
        QStringLiteral("Enable minimal automation interface (experimental).")};
    QCommandLineOption version{{QStringLiteral("ver"), QStringLiteral("version")},
        QCoreApplication::translate("main", "Displays version information.")};

    CommandLine()
    {
        parser.addOptions({verbose, reset, emulators, wtrxEmulator, automation});
        parser.addPositionalArgument(QStringLiteral("file"), QCoreApplication::translate("main", "File to open."),
            QString(""));
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addHelpOption();
        // The standard version option is not used: "v" means verbose.
        parser.addOption(version);
    }
};

void printAndExit(FILE* stream, const QString& text, int code)
{
    fputs(qPrintable(text), stream);
    fflush(stream);
    ::exit(code);
}

// Help, version and command-line errors are answered before the application connects
// to a display, so they work on a machine without one. Options of the windowing system
// are left to QApplication and the full parse after it.
int& answerInformationalOptions(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    CommandLine commandLine;
    if (!commandLine.parser.parse(arguments)) {
        const QStringList unknown = commandLine.parser.unknownOptionNames();
        const bool onlyQtOptions = !unknown.isEmpty()
            && std::all_of(unknown.begin(), unknown.end(), [](const QString& name) { return kQtGuiOptions.contains(name); });
        if (!onlyQtOptions)
            printAndExit(stderr, commandLine.parser.errorText() + QLatin1Char('\n'), 1);
        return argc;
    }
    // "--help-all" also lists the options of Qt's application object, so it waits for it.
    if (commandLine.parser.isSet(QStringLiteral("help")) && !commandLine.parser.isSet(QStringLiteral("help-all"))) {
        QString help = commandLine.parser.helpText();
        help.replace(QStringLiteral("<executable_name>"), arguments.value(0));
        printAndExit(stdout, help, 0);
    }
    if (commandLine.parser.isSet(commandLine.version)) {
        printAndExit(stdout,
            QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                + QLatin1Char('\n'),
            0);
    }
    return argc;
}

} // namespace

OstrixApplication::OstrixApplication(int& argc, char** argv)
    : QApplication(answerInformationalOptions(argc, argv), argv)
{
    parseCommandLine();
    // Made after the command line, which may end the process.
    m_engine = std::make_unique<QQmlApplicationEngine>();
}

OstrixApplication::~OstrixApplication()
{
    m_fileToOpen.clear();
    if (m_engine) {
        finishObjectsBeingCreated(*m_engine);
        // What the finished views and the last turns of the event loop handed over for
        // deletion goes while the engine that made it still lives.
        flushDeferredDeletes();
    }
    m_engine.reset();
    flushDeferredDeletes();
}

QString OstrixApplication::fileToOpenFromArgument(const QString& argument)
{
    if (argument.startsWith(QLatin1String("wtrx://")) || argument.startsWith(QLatin1String("mat://")))
        return argument;
    // A relative name is the user's, typed in a shell: it names a file of the working folder,
    // which the URL has to carry, as a relative file URL names nothing the program can open.
    if (!argument.isEmpty() && QFileInfo::exists(argument))
        return QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()).toString();
    return {};
}

void OstrixApplication::parseCommandLine()
{
    CommandLine commandLine;
    QCommandLineParser& parser = commandLine.parser;
    // Prints the parser's message and exits with 1 on an error, with 0 after help.
    parser.process(arguments());
    if (parser.isSet(commandLine.version))
        parser.showVersion();

    QSettings settings;
    if (parser.isSet(commandLine.verbose) || settings.value(QStringLiteral("logVerbose"), false).toBool())
        zvk::logger().setVerbose(true);
    if (parser.isSet(commandLine.reset)) {
        settings.clear();
        settings.sync();
        // Only the application's own folder, as the settings dialog's reset does.
        removeApplicationDataFolder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    }
    if (parser.isSet(commandLine.emulators) || settings.value(QStringLiteral("enableCameraEmulators"), false).toBool())
        setEnvironmentFlag("ZVKIR_ENABLE_EMULATORS");
    if (parser.isSet(commandLine.wtrxEmulator) || settings.value(QStringLiteral("enableWtrxEmulator"), false).toBool())
        setEnvironmentFlag("ZVKWTRX_ENABLE_EMULATOR");
    m_enableAutomation = parser.isSet(commandLine.automation);

    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty())
        m_fileToOpen = fileToOpenFromArgument(positional.first());
}

bool OstrixApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        const QString path = static_cast<QFileOpenEvent*>(event)->file();
        m_fileToOpen = QFileInfo::exists(path) ? path : QString();
        if (m_mainWindowLoaded)
            m_engine->load(QUrl(QStringLiteral("qrc:/ostrixmain.qml")));
    }
    return QApplication::event(event);
}

#include "moc_OstrixApplication.cpp"

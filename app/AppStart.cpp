/*
 * Runs program start as a fixed sequence of small steps, from the application's identity to the
 * event loop. runOstrix drives the other functions, which pass little to one another: they work
 * through Qt's process-wide settings, environment, palette and type registrations. The order
 * therefore matters. The identity comes before anything that reads settings or standard folders,
 * and styles and QML types come before the main QML file is loaded. If loading yields no root
 * object, the start ends with -1 and the event loop is not entered.
 */
#include "AppStart.h"

#include "Backend.h"
#include "OstrixApplication.h"
#include "QmlRegistration.h"
#include "export/engine/DrawRoiSettings.h"
#include "functions/FunctionChipImageProvider.h"
#include "imageview/RoiImageView.h"
#include "OstrixModel.h"
#include "zvk/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <QtQml/qqml.h>

// Must run before the first default-constructed QSettings and before logFilePath, because both
// look these names up when they are called.
void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vyra Systems"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vyra.example"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2024.7.1+11"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora Player"));
}

QString logFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Ostrix.log");
}

bool openProcessLog()
{
    const QString path = logFilePath();
    // On a first start nothing has made the data folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The path is handed over as UTF-8, so a user folder with letters outside ASCII keeps its
    // name.
    return zvk::logger().SetFile(path.toUtf8().toStdString());
}

void applyCameraLayerEnvironment(const QSettings& settings)
{
    // One row per text list: the settings key and the variable it fills. The skip switch below is
    // handled apart because it is stored as a boolean.
    static constexpr struct {
        const char* key;
        const char* variable;
    } lists[] = {
        {"zvkcamWhitelist", "ZVKCAM_WHITELIST"},
        {"zvkcamBlacklist", "ZVKCAM_BLACKLIST"},
        {"zvkcamGenTLWhitelist", "ZVKCAM_GENTL_WHITELIST"},
        {"zvkcamGenTLBlacklist", "ZVKCAM_GENTL_BLACKLIST"},
    };
    for (const auto& entry : lists) {
        const QString key = QLatin1String(entry.key);
        // Tests for presence, not for content: a key stored with an empty text is still passed on.
        if (settings.contains(key))
            qputenv(entry.variable, settings.value(key).toString().toLocal8Bit());
    }
    const QString skipBuiltin = QStringLiteral("zvkcamGenTLBlacklistSkipBuiltin");
    if (settings.contains(skipBuiltin))
        qputenv("ZVKCAM_GENTL_BLACKLIST_SKIP_BUILTIN", settings.value(skipBuiltin).toBool() ? "1" : "0");
}

QIcon applicationIcon()
{
    QIcon icon;
    // Both places marked %1 take the same number, so 16 gives ":/images/Ostrix_16x16.png".
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        icon.addFile(QStringLiteral(":/images/Ostrix_%1x%1.png").arg(size), QSize(size, size), QIcon::Normal,
            QIcon::Off);
    }
    return icon;
}

QString interfaceLanguageCode(const QSettings& settings)
{
    const QString overrideCode = settings.value(QStringLiteral("overrideLanguageTsFileCode")).toString();
    // A code stored while the switch is off is ignored. Backend::openUsersManual applies the same
    // rule to the same two keys, so change both together.
    if (settings.value(QStringLiteral("overrideLanguage"), false).toBool() && !overrideCode.isEmpty())
        return overrideCode;
    return QLocale::system().name();
}

bool installTranslation(QTranslator& translator, const QString& code)
{
    // QTranslator shortens the name at underscores until a file fits: for "de_DE" it tries
    // Ostrix_de_DE before Ostrix_de.
    if (!translator.load(QStringLiteral("Ostrix_") + code, QStringLiteral(":/i18n")))
        return false;
    // Qt keeps just the pointer, so the caller's translator must live as long as its texts are
    // needed.
    QCoreApplication::installTranslator(&translator);
    return true;
}

void setupStyle(OstrixApplication* application, QQmlEngine& engine)
{
    engine.addImportPath(QStringLiteral(":/"));
    // Qt Quick Controls fix their style when first imported, so both style calls must precede
    // engine.load. Controls that the chosen style lacks come from Basic.
    QQuickStyle::setFallbackStyle(QStringLiteral("Basic"));
    QQuickStyle::setStyle(QStringLiteral("vezozazaz"));
    if (application) {
        // Starts from the current palette, so roles not set below keep the platform's colours.
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::All, QPalette::ToolTipBase, QColor(QStringLiteral("#22222B")));
        palette.setColor(QPalette::All, QPalette::ToolTipText, QColor(QStringLiteral("#FAFAFA")));
        palette.setColor(QPalette::All, QPalette::Dark, QColor(QStringLiteral("#606060")));
        // The Basic style's list entry under the pointer draws this text over the light
        // colour, where the platform's white made it invisible.
        palette.setColor(QPalette::All, QPalette::HighlightedText, QColor(QStringLiteral("#0B0B0C")));
        QGuiApplication::setPalette(palette);
    }
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/fontawesome-webfont.ttf"));
}

void registerAllQmlTypes(QQmlEngine& engine)
{
    // The engine takes ownership of the provider and deletes it.
    engine.addImageProvider(QStringLiteral("function_chip"), new FunctionChipImageProvider());
    // The exports the document's worker builds itself draw frames and ROIs as the view does.
    exportengine::SetRoiPainter(&RoiImageView::DrawRois);
    registerQmlTypes();
    zvkirInitPlugin(&engine);
    qmlRegisterType<Backend>("com.vyra", 1, 0, "Backend");
}

int runOstrix(int argc, char** argv, const std::function<void(OstrixApplication&)>& afterLoad)
{
    setApplicationIdentity();
    installMessageHandler();
    // The command line may reset the settings and remove the data folder that holds the
    // log, so it runs before the log file is opened; earlier lines stay in memory.
    OstrixApplication application(argc, argv);
    openProcessLog();
    applyCameraLayerEnvironment(QSettings());
    const QIcon icon = applicationIcon();
    QGuiApplication::setWindowIcon(icon);
    // Declared after the application, so it is destroyed first, while the application can still
    // unregister it.
    QTranslator translator;
    installTranslation(translator, interfaceLanguageCode(QSettings()));
    QQmlApplicationEngine& engine = application.engine();
    setupStyle(&application, engine);
    engine.addPluginPath(QCoreApplication::applicationDirPath());
    registerAllQmlTypes(engine);
    application.setMainWindowLoaded();
    engine.load(QUrl(QStringLiteral("qrc:/ostrixmain.qml")));
    // load returns nothing, so an empty root list is the sign that the main QML file failed.
    if (engine.rootObjects().isEmpty())
        return -1;
    if (afterLoad)
        afterLoad(application);
    return QCoreApplication::exec();
}

/*
 * Holds the sync client's state and folder path for QML and turns them into messages and a file
 * URL. The setters store a value and raise its signal, and the getters build their result anew
 * from the stored members on each call. The three message getters share one lookup in a constant
 * table, so a new state needs a row there to have texts of its own.
 */
#include "CindraSyncModel.h"

#include "toolkit/StoreAndNotify.h"

#include <QtQml/qqml.h>

namespace {

struct SStateTexts {
    CindraSyncModel::CindraSyncStateEnum state;
    const char* shortText;
    const char* longText;
};

// The context string must equal the class name, because tr() looks the marked texts up under it;
// the macro itself leaves them untranslated.
constexpr SStateTexts kStateTexts[] = {
    {CindraSyncModel::VCSY_OS_NOT_SUPPORTED, QT_TRANSLATE_NOOP("CindraSyncModel", "Operating System Not Supported"),
        QT_TRANSLATE_NOOP("CindraSyncModel", "VYRA Cindra Sync is currently only available for Windows")},
    {CindraSyncModel::VCSY_NOT_INSTALLED, QT_TRANSLATE_NOOP("CindraSyncModel", "Not Installed"),
        QT_TRANSLATE_NOOP("CindraSyncModel", "VYRA Cindra Sync is not installed")},
    {CindraSyncModel::VCSY_INSTALLED_BUT_NO_CONFIG, QT_TRANSLATE_NOOP("CindraSyncModel", "Installed, Not Configured"),
        QT_TRANSLATE_NOOP("CindraSyncModel",
            "VYRA Cindra Sync is installed, but not configured. Please check that it is set up properly.")},
    {CindraSyncModel::VCSY_INSTALLED_AND_CONFIGURED, QT_TRANSLATE_NOOP("CindraSyncModel", "Installed and Configured"),
        QT_TRANSLATE_NOOP("CindraSyncModel", "VYRA Cindra Sync is installed and configured")},
};
constexpr const char* kUnknown = QT_TRANSLATE_NOOP("CindraSyncModel", "VYRA Cindra Sync status is unknown");

const SStateTexts* textsOf(CindraSyncModel::CindraSyncStateEnum state)
{
    for (const SStateTexts& texts : kStateTexts) {
        if (texts.state == state)
            return &texts;
    }
    // A value without a row, such as 1, which the enumeration skips, gives null; the message
    // getters then use kUnknown.
    return nullptr;
}

} // namespace

CindraSyncModel::CindraSyncModel(QObject* parent) : QObject(parent)
{
    emit stateChanged();
    emit directoryPathChanged();
}

void CindraSyncModel::setState(CindraSyncStateEnum state)
{
    storeAndNotify(this, m_state, state, &CindraSyncModel::stateChanged);
}

void CindraSyncModel::setDirectoryPath(const QString& path)
{
    storeAndNotify(this, m_directoryPath, path, &CindraSyncModel::directoryPathChanged);
}

QUrl CindraSyncModel::directoryUrl() const
{
    return m_state == VCSY_INSTALLED_AND_CONFIGURED ? QUrl::fromLocalFile(m_directoryPath) : QUrl();
}

QString CindraSyncModel::stateAsShortMessageInEnglish() const
{
    const SStateTexts* texts = textsOf(m_state);
    // Bypasses tr(), so the text stays English whatever translator is installed.
    return QString::fromLatin1(texts ? texts->shortText : kUnknown);
}

QString CindraSyncModel::stateAsShortMessageTranslated() const
{
    const SStateTexts* texts = textsOf(m_state);
    return tr(texts ? texts->shortText : kUnknown);
}

QString CindraSyncModel::stateAsLongMessageTranslated() const
{
    const SStateTexts* texts = textsOf(m_state);
    return tr(texts ? texts->longText : kUnknown);
}

void CindraSyncModel::declareQML()
{
    // Must run before QML that imports com.vyra is loaded.
    qmlRegisterType<CindraSyncModel>("com.vyra", 1, 0, "CindraSyncModel");
}

#include "moc_CindraSyncModel.cpp"

#include "PaletteListModel.h"

#include "document/models/PaletteModel.h"
#include "toolkit/QtFileAdapter.h"

#include "zvk/IFileSystem.h"
#include "zvk/Log.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/PaletteFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QMutexLocker>
#include <QStandardPaths>

#include <algorithm>
#include <string>
#include <utility>

namespace {

const QString kBuiltinFolder = QStringLiteral(":/palettes");
// Palette files hold a few kilobytes; anything far beyond is not one and is not read.
constexpr qint64 kMaxPaletteFileBytes = qint64{16} << 20;

}  // namespace

std::atomic<PaletteListModel*> PaletteListModel::s_instance{nullptr};

PaletteListModel::PaletteListModel(QObject* parent) : QObject(parent)
{
    QJSEngine::setObjectOwnership(&m_paletteModels, QJSEngine::CppOwnership);
    s_instance.store(this);
    load();
}

PaletteListModel::~PaletteListModel()
{
    m_paletteModels.removeAll();
    PaletteListModel* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

PaletteListModel* PaletteListModel::instance()
{
    return s_instance.load();
}

QString PaletteListModel::userPaletteFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Without a data location there is no user folder, rather than one at the root.
    return base.isEmpty() ? QString() : base + QStringLiteral("/palettes");
}

void PaletteListModel::load()
{
    m_paletteModels.removeAll();
    SLoaded loaded;
    LoadFolder(kBuiltinFolder, loaded);
    // A program built without the interface's resources (tests, command-line tools) still
    // gets the built-in palettes: the library's table holds the same file bytes.
    if (loaded.names.isEmpty())
        LoadBuiltinTable(loaded);

    const QString user = userPaletteFolder();
    if (!user.isEmpty()) {
        // A folder that cannot be made simply lists nothing.
        if (!QDir().mkpath(user))
            zvk::logger().WriteLine("The palette folder " + user.toStdString() + " cannot be created");
        LoadFolder(user, loaded);
    }

    {
        QMutexLocker locker(&m_lock);
        m_palettes = std::move(loaded.palettes);
        m_names = std::move(loaded.names);
    }
    emit paletteNamesChanged();
}

void PaletteListModel::LoadFolder(const QString& folder, SLoaded& loaded)
{
    const QDir dir(folder);
    QFileInfoList files = dir.entryInfoList({QStringLiteral("*.pal"), QStringLiteral("*.rpal")}, QDir::Files);
    // Plain character order without letter case, not the locale's collation, so the order
    // is the same on every system.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive) < 0;
    });
    for (const QFileInfo& file : std::as_const(files)) {
        const QString path = file.absoluteFilePath();
        if (file.size() > kMaxPaletteFileBytes) {
            zvk::logger().WriteLine("The palette file " + path.toStdString() + " is too large; it is left out");
            continue;
        }
        auto palette = QSharedPointer<zvk::reduce::CPalette>::create();
        QtFileAdapter stream(path, zvk::IFileSystem::kRead);
        if (!stream.isOpen()) {
            zvk::logger().WriteLine("The palette file " + path.toStdString() + " cannot be opened; it is left out");
            continue;
        }
        // The loader logs a file it rejects.
        if (!palette->Load(&stream, path.toUtf8().toStdString()))
            continue;
        Append(palette, file.baseName(), loaded);
    }
}

void PaletteListModel::LoadBuiltinTable(SLoaded& loaded)
{
    for (const zvk::reduce::SBuiltinPalette* entry = zvk::reduce::builtinPalettes(); entry->name; ++entry) {
        auto palette = QSharedPointer<zvk::reduce::CPalette>::create();
        if (!zvk::reduce::LoadBuiltinPalette(*palette, entry->name)) {
            zvk::logger().WriteLine(std::string("The built-in palette ") + entry->name + " cannot be read");
            continue;
        }
        Append(palette, QString::fromUtf8(entry->name), loaded);
    }
}

void PaletteListModel::Append(const QSharedPointer<zvk::reduce::CPalette>& palette, const QString& fallbackTitle,
    SLoaded& loaded)
{
    m_paletteModels.append(new PaletteModel(palette, fallbackTitle));
    loaded.palettes.append(palette);
    std::string title;
    if (palette->GetTag("title", title) && !title.empty()) {
        loaded.names.append(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    } else {
        // Every listed palette carries its name as its title, so the documents' stored
        // settings name it the way the list does.
        palette->setTitle(fallbackTitle.toUtf8().toStdString());
        loaded.names.append(fallbackTitle);
    }
}

QSharedPointer<zvk::reduce::CPalette> PaletteListModel::at(int index) const
{
    QMutexLocker locker(&m_lock);
    if (index < 0 || index >= m_palettes.size())
        return {};
    return m_palettes.at(index);
}

QSharedPointer<zvk::reduce::CPalette> PaletteListModel::paletteByName(const QString& name) const
{
    QMutexLocker locker(&m_lock);
    const auto index = m_names.indexOf(name);
    return index < 0 ? QSharedPointer<zvk::reduce::CPalette>() : m_palettes.at(index);
}

int PaletteListModel::indexOf(const QString& name) const
{
    QMutexLocker locker(&m_lock);
    return static_cast<int>(m_names.indexOf(name));
}

QStringList PaletteListModel::paletteNames() const
{
    QMutexLocker locker(&m_lock);
    return m_names;
}

int PaletteListModel::count() const
{
    QMutexLocker locker(&m_lock);
    return static_cast<int>(m_palettes.size());
}

#include "moc_PaletteListModel.cpp"

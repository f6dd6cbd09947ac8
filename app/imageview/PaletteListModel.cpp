/*
 * Fills two parallel lists once from the built-in palette table and publishes the object through
 * an atomic pointer. A name is resolved to a position in one list, and that position fetches the
 * palette from the other. A failed lookup gives -1, which `at` turns into null, so the two calls
 * can be chained unchecked.
 */
#include "PaletteListModel.h"

#include "zvk/Log.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/PaletteFile.h"

#include <string>

std::atomic<PaletteListModel*> PaletteListModel::s_instance{nullptr};

PaletteListModel::PaletteListModel(QObject* parent) : QObject(parent)
{
    for (const zvk::reduce::SBuiltinPalette* entry = zvk::reduce::builtinPalettes(); entry->name; ++entry) {
        auto palette = QSharedPointer<zvk::reduce::CPalette>::create();
        if (!zvk::reduce::LoadBuiltinPalette(*palette, entry->name)) {
            // A table entry that does not load is left out, so names and palettes stay
            // aligned; the list is still usable.
            zvk::logger().WriteLine(std::string("The built-in palette ") + entry->name + " cannot be read");
            continue;
        }
        m_palettes.append(palette);
        m_names.append(QString::fromUtf8(entry->name));
    }
    // Stored last, so a thread that gets the pointer from `instance()` finds both lists filled.
    s_instance.store(this);
}

PaletteListModel::~PaletteListModel()
{
    // A mismatch overwrites the expected value, hence the local copy.
    PaletteListModel* self = this;
    s_instance.compare_exchange_strong(self, nullptr);
}

PaletteListModel* PaletteListModel::instance()
{
    return s_instance.load();
}

QSharedPointer<zvk::reduce::CPalette> PaletteListModel::at(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return m_palettes.at(index);
}

int PaletteListModel::indexOf(const QString& name) const
{
    return static_cast<int>(m_names.indexOf(name));
}

#include "moc_PaletteListModel.cpp"

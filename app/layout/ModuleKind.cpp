/*
 * Registers the three enumeration holders as QML types, which must happen before any QML that
 * imports "com.vyra" 1.0 is loaded.
 */
#include "ModuleKind.h"

#include <QtQml/qqml.h>

void ModuleKind::declareQML()
{
    qmlRegisterType<ModuleKind>("com.vyra", 1, 0, "ModuleKind");
}

void TextSize::declareQML()
{
    qmlRegisterType<TextSize>("com.vyra", 1, 0, "TextSize");
}

void PlacementDirection::declareQML()
{
    qmlRegisterType<PlacementDirection>("com.vyra", 1, 0, "PlacementDirection");
}

#include "moc_ModuleKind.cpp"

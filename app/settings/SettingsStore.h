#pragma once
/// \file
/// Typed reads and writes of the platform settings store for the settings subsystem. Each
/// call opens its own short-lived `QSettings` (organisation and application names set at
/// start), so a write is visible to the next read at once and any thread may call them.
///
/// The store is a text file the user can edit: a read gives the caller's default for a
/// missing key and also for a value of the wrong type or outside the given range, so a
/// damaged file never reaches the interface as a nonsense value.

#include <QString>
#include <QVariant>

namespace settingsstore {

/// true/false (any case), or a whole number (not 0 is true); anything else is the default.
bool readBool(const QString& key, bool fallback);
/// A whole number inside [low, high]; anything else is the default.
int readInt(const QString& key, int fallback, int low, int high);
unsigned readUInt(const QString& key, unsigned fallback, unsigned low, unsigned high);
/// A finite number inside [low, high]; anything else is the default.
float readFloat(const QString& key, float fallback, float low, float high);
/// A text; a list or other structured value is the default.
QString readString(const QString& key, const QString& fallback);
/// The stored text in `out`; false (and `out` untouched) when the key is missing or holds
/// no text.
bool tryReadString(const QString& key, QString& out);

void write(const QString& key, const QVariant& value);
void remove(const QString& key);
bool contains(const QString& key);

} // namespace settingsstore

#pragma once
/// \file
/// Naming helpers of the export vocabulary that the settings record shares with the model.

#include "export/engine/ExportTypes.h"

namespace exportformats {

/// `name` unchanged when it already ends with one of the format's endings (".jpg"/".jpeg",
/// ".tif"/".tiff" …; case ignored except for the PNG formats), else with the default
/// extension appended; unchanged for a value outside the enumeration.
QString AppendFormatExtension(const QString& name, ExportTypes::EEXPORT_FORMAT format);

}  // namespace exportformats

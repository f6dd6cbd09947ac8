/*
 * Builds output paths in steps: name plus extension field, completed for the format, joined to the
 * folder, with an optional suffix before the extension.
 */
#include "export/engine/ExportSettings.h"

#include "export/engine/ExportFormats.h"

#include <zvk/Path.h>

#include <QDir>
#include <QStandardPaths>

namespace {

// The frame-independent path with `suffix` put before its extension.
std::string withSuffix(const std::string& path, const std::string& suffix)
{
    return zvk::path::RemoveExtension(path) + suffix + zvk::path::GetExtension(path);
}

}  // namespace

ExportSettings::ExportSettings()
    : outputDir(QDir::fromNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)))
{
}

QString ExportSettings::outputNameWithExtension() const
{
    // With the name scan and TIFF, an empty extension gives scan.tif, while .tiff stays as typed.
    return exportformats::AppendFormatExtension(outputName + outputExtension, exportFormat);
}

std::string ExportSettings::GetFilenameForFrame(long frame) const
{
    const std::string path =
        zvk::path::MakePath(outputDir.toStdString(), outputNameWithExtension().toStdString(), '/');
    return frame == -1 ? path : withSuffix(path, "_" + std::to_string(frame));
}

std::string ExportSettings::GetMultipleFilenamePatternForDisplay() const
{
    // Passing -1 keeps a frame number out of the pattern.
    return withSuffix(GetFilenameForFrame(-1), "_*");
}

/*
 * Produces the texts and files that accompany exported ROIs, with the unit deciding number format
 * and label. The statistics are built in memory as a table with one column per list entry, then
 * written through a staged file that is committed only after the write succeeded. Mask images are
 * written one by one under names derived from the export path. Colour-bar labels use their own
 * precision, separate from that of the table.
 */
#include "export/engine/RoiExports.h"

#include <zvk/Format.h>
#include <zvk/Log.h>
#include <zvk/Path.h>
#include <zvk/StagedFile.h>

#include <functional>

namespace exportengine {

namespace {

bool isTemperature(zvk::EUnit unit)
{
    return unit == zvk::TEMPERATURE_USER || unit == zvk::TEMPERATURE_FACTORY;
}

bool isRadiance(zvk::EUnit unit)
{
    return unit == zvk::RADIANCE_USER || unit == zvk::RADIANCE_FACTORY;
}

// Object signal shares the two decimals of temperatures, radiance has four in exponent form, and
// the remaining units have one: 20.456 becomes "20.46", "2.0456e+01" or "20.5".
std::string valueText(double value, zvk::EUnit unit)
{
    if (isTemperature(unit) || unit == zvk::OBJECT_SIGNAL)
        return zvk::Format("{:0.2f}", value);
    if (isRadiance(unit))
        return zvk::Format("{:0.4e}", value);
    return zvk::Format("{:0.1f}", value);
}

// A null entry still gets a blank cell, which keeps later ROIs under their headings. The width is
// a minimum: a longer name is not cut and pushes the rest of its row to the right.
void appendRow(std::string& text, const std::string& label, const zvk::reduce::CRoiList& rois,
    const std::function<std::string(const zvk::reduce::SRoi&)>& cell)
{
    text += zvk::Format(" {:30}", label);
    for (const zvk::reduce::TRoiPtr& roi : rois)
        text += zvk::Format(" {:30}", roi ? cell(*roi) : std::string());
    text += "\r\n";
}

}  // namespace

// An unlisted temperature scale gives no suffix, while units that are neither temperature,
// radiance nor object signal, such as the colour channels, fall through to counts.
std::string StatisticsUnitSuffix(zvk::EUnit unit, zvk::ETempType scale)
{
    if (isTemperature(unit)) {
        switch (scale) {
        case zvk::Celsius: return " [C]";
        case zvk::Fahrenheit: return " [F]";
        case zvk::Kelvin: return " [K]";
        case zvk::Rankine: return " [R]";
        default: return "";
        }
    }
    if (isRadiance(unit))
        return " [W/(sr-cm\u00b2)]";
    if (unit == zvk::OBJECT_SIGNAL)
        return " [OS]";
    return " [counts]";
}

std::string StatisticsText(const zvk::reduce::CRoiList& rois, zvk::EUnit unit, zvk::ETempType scale)
{
    const std::string suffix = StatisticsUnitSuffix(unit, scale);
    const bool sumShown = !isTemperature(unit) && !isRadiance(unit);
    // Narrower than `sumShown`: a colour channel shows its sum, but under the plain label "Sum".
    // Temperature and radiance show "N/A" there, also without a suffix.
    const bool sumSuffix = unit == zvk::COUNTS || unit == zvk::OBJECT_SIGNAL;
    std::string text;
    appendRow(text, "Statistic [units]", rois, [](const auto& roi) { return roi.name; });
    // A ROI without a valid pixel has no mean, deviation, sum or extremes, and one without
    // any pixel no centre: "N/A", as for a sum the unit cannot give.
    const std::string none = "N/A";
    appendRow(text, "Mean" + suffix, rois,
        [&](const auto& roi) { return roi.stats.HasValues() ? valueText(roi.stats.mean, unit) : none; });
    appendRow(text, sumSuffix ? "Sum" + suffix : "Sum", rois,
        [&](const auto& roi) { return sumShown && roi.stats.HasValues() ? valueText(roi.stats.sum, unit) : none; });
    appendRow(text, "Std. Dev." + suffix, rois, [&](const auto& roi) {
        return roi.stats.HasValues() ? zvk::Format("{:0.2f}", roi.stats.standardDeviation) : none;
    });
    appendRow(text, "Center" + suffix, rois, [&](const auto& roi) {
        const auto& s = roi.stats;
        // Asks for a centre rather than for values, because a ROI can have pixels and so a centre
        // while none of them is valid.
        if (!s.HasCenter())
            return none;
        return zvk::Format("({:0.1f}, {:0.1f}) ", s.centerPosition.x, s.centerPosition.y)
            + valueText(s.centerValue, unit);
    });
    // Positions in export texts count from 1.
    appendRow(text, "Maximum" + suffix, rois, [&](const auto& roi) {
        const auto& s = roi.stats;
        if (!s.HasValues())
            return none;
        // Stored positions count from 0, so the top left pixel prints as "(1, 1) " followed by its
        // value.
        return zvk::Format("({}, {}) ", s.maxPosition.x + 1, s.maxPosition.y + 1) + valueText(s.maxValue, unit);
    });
    appendRow(text, "Minimum" + suffix, rois, [&](const auto& roi) {
        const auto& s = roi.stats;
        if (!s.HasValues())
            return none;
        return zvk::Format("({}, {}) ", s.minPosition.x + 1, s.minPosition.y + 1) + valueText(s.minValue, unit);
    });
    appendRow(text, "Number of Pixels", rois, [](const auto& roi) { return zvk::Format("{}", roi.stats.numPixels); });
    return text;
}

bool WriteStatistics(zvk::IFileSystem* fs, const std::string& path, const zvk::reduce::CRoiList& rois,
    zvk::EUnit unit, zvk::ETempType scale)
{
    // Declared before `file`, so on every return the file pointer is destroyed first. Ownership of
    // the open file passes to either `Discard` or `Commit`, and `file` must not be used after
    // that.
    zvk::CStagedFile staged;
    std::unique_ptr<zvk::IFile> file =
        staged.Open(fs, path, zvk::IFileSystem::kCreateAlways | zvk::IFileSystem::kWrite);
    if (!file) {
        zvk::logger().WriteLine(zvk::Format("Export: cannot create the statistics file {}", path));
        return false;
    }
    if (!file->WriteString(StatisticsText(rois, unit, scale))) {
        zvk::logger().WriteLine(zvk::Format("Export: cannot write the statistics file {}", path));
        staged.Discard(std::move(file));
        return false;
    }
    if (!staged.Commit(std::move(file))) {
        zvk::logger().WriteLine(zvk::Format("Export: cannot put the statistics file {} in place", path));
        return false;
    }
    return true;
}

// The suffix and ".png" take the place of the export's own extension. The result depends only on
// the two arguments, so equal ROI names give equal file names.
std::string RoiMaskFileName(const std::string& path, const std::string& roiName)
{
    return zvk::path::ChangeExtension(path, zvk::Format(" - {}.png", zvk::path::MakeSafeFilename(roiName)));
}

bool WriteRoiBitmasks(const std::string& path, const zvk::reduce::CRoiList& rois)
{
    // Starts at 1 to skip the whole-image entry; an empty list or a list of one writes nothing and
    // returns true.
    for (size_t i = 1; i < rois.size(); ++i) {
        const zvk::reduce::TRoiPtr& roi = rois[i];
        const std::string name = RoiMaskFileName(path, roi ? roi->name : std::string());
        // A null entry counts as a failure, not as something to skip; its name is built from an
        // empty string for the log line.
        if (!roi || !roi->ExportBitmask(name)) {
            zvk::logger().WriteLine(zvk::Format("Export: cannot write the ROI mask {}", name));
            return false;
        }
    }
    return true;
}

// Differs from the table's format: 1234.567 is "1235" as counts, "1.235e+03" as radiance and
// "1234.57" otherwise. The field width of 0 means no padding, so the fill character does not show.
QString FormatValue(double value, zvk::EUnit unit)
{
    switch (unit) {
    case zvk::COUNTS:
    case zvk::RED_CHANNEL:
    case zvk::GREEN_CHANNEL:
    case zvk::BLUE_CHANNEL: return QString("%1").arg(value, 0, 'f', 0, QChar(' '));
    case zvk::RADIANCE_USER:
    case zvk::RADIANCE_FACTORY: return QString("%1").arg(value, 0, 'e', 3, QChar(' '));
    default: return QString("%1").arg(value, 0, 'f', 2, QChar(' '));
    }
}

}  // namespace exportengine

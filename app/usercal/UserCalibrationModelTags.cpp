// The calibration's SAF tags: import from and export to SAF header files.
#include "UserCalibrationModel.h"

#include "UserCalibrationPageModel.h"
#include "UserCalibrationTagListModel.h"
#include "zvk/reduce/SAFFile.h"

#include <QDebug>
#include <QRegularExpression>

#include <charconv>

namespace {

// printf's "%g": six significant digits, independent of the process locale.
std::string formatG(double value)
{
    // Six significant digits with sign and exponent fit easily in 64 bytes, so the error code of
    // to_chars is not looked at. 1234567 becomes "1.23457e+06" and 0.5 stays "0.5".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

}  // namespace

void UserCalibrationModel::importTag(const QString& name, const QString& value)
{
    // The greedy first group splits at the last underscore, and only before a single final digit:
    // "A_1_2" gives base "A_1" and subframe 2, while "GAIN_12" does not match and is kept whole as
    // a tag of the calibration.
    static const QRegularExpression subFramePattern(QStringLiteral("^(.*)_([0-9])$"));
    const QRegularExpressionMatch match = subFramePattern.match(name);
    const QString base = match.hasMatch() ? match.captured(1) : name;
    const int subFrame = match.hasMatch() ? match.captured(2).toInt() : -1;
    const QString upper = base.toUpper();
    // Text that is no number reads as 0, as the switches show it.
    const double number = value.toUtf8().toDouble();
    // The names with a switch of their own are tested before the subframe, so they match in any
    // letter case and a suffix on them is ignored: "sltrng_3" sets the same slant range as
    // "SLTRNG".
    if (upper == QLatin1String("TPFACT")) {
        setCommonTPFactValid(true);
        setCommonTPFact(number);
    } else if (upper == QLatin1String("SLTRNG")) {
        setSlantRangeValid(true);
        setSlantRange(number);
    } else if (upper == QLatin1String("IHFOV") || upper == QLatin1String("IVFOV")) {
        // One flag covers both angles, so either tag alone switches the field of view on. The
        // bandpass limits below work the same way.
        setFovValid(true);
        (upper == QLatin1String("IHFOV")) ? setFovHorz(number) : setFovVert(number);
    } else if (upper == QLatin1String("SBPLO") || upper == QLatin1String("SBPUP")) {
        setBandpassOverride(true);
        (upper == QLatin1String("SBPLO")) ? setBandpassOverrideLow(number) : setBandpassOverrideHigh(number);
    } else if (upper == QLatin1String("DATA") || upper == QLatin1String("HDSIZE")) {
        // The header's own bookkeeping.
    } else if (subFrame < 0) {
        m_tags->addOrReplace(base, value);
    } else if (subFrame < numPages()) {
        pageModel(subFrame)->tags()->addOrReplace(base, value);
    } else {
        // The tag is dropped with a debug message only; the import goes on with the next tag and
        // still reports success.
        qDebug().noquote() << "User Cal, SAF Tags: While importing, subframe for this tag doesn't fit within the "
                              "number of presets in this calibration: " + name;
    }
}

bool UserCalibrationModel::importSafFile(const QString& filename, bool clearTagsFirst)
{
    // The file is read before anything is cleared, so a header that cannot be loaded leaves the
    // calibration as it was.
    zvk::CSAFFile header;
    if (!header.Load(localPath(filename)))
        return false;
    // Without clearing, the header's tags are merged into those already present.
    if (clearTagsFirst) {
        for (int i = 0; i < numPages(); ++i)
            pageModel(i)->setTpFactValid(false);
        setSlantRangeValid(false);
        setFovValid(false);
        setBandpassOverride(false);
        removeAllAdditionalSafTags();
    }
    for (unsigned i = 0; i < header.nTags(); ++i)
        importTag(QString::fromStdString(header[i].name), QString::fromStdString(header[i].value));
    return true;
}

bool UserCalibrationModel::exportSafFile(const QString& filename)
{
    zvk::CSAFFile header;
    if (!header.New(false))
        return false;
    // The TP factor is written once, without a suffix, and taken from page 0.
    if (numPages() > 0 && pageModel(0)->tpFactValid())
        header.AddTag("TPFACT", formatG(pageModel(0)->tpFact()));
    if (slantRangeValid())
        header.AddTag("SLTRNG", formatG(slantRange()));
    if (fovValid()) {
        header.AddTag("IHFOV", formatG(fovHorz()));
        header.AddTag("IVFOV", formatG(fovVert()));
    }
    if (bandpassOverride()) {
        header.AddTag("SBPLO", formatG(bandpassOverrideLow()));
        header.AddTag("SBPUP", formatG(bandpassOverrideHigh()));
    }
    for (const zvk::SNameValuePair& tag : m_cal.tags())
        header.AddTag(tag.name, tag.value);
    // The suffix is the page index, which importTag splits off again: "GAIN" on page 2 is written
    // as "GAIN_2" and returns to page 2.
    for (int i = 0; i < numPages(); ++i)
        for (const zvk::SNameValuePair& tag : pageModel(i)->page()->tags)
            header.AddTag(tag.name + "_" + std::to_string(i), tag.value);
    return header.Save(localPath(filename), true);
}

// Empties the calibration's tag list and that of each page. The values with switches of their own
// are not touched, which is why importSafFile turns those off separately.
void UserCalibrationModel::removeAllAdditionalSafTags()
{
    m_tags->removeAll();
    for (int i = 0; i < numPages(); ++i)
        pageModel(i)->tags()->removeAll();
}

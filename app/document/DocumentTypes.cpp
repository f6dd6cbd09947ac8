/*
 * Converts the scale, level-and-span and fusion enumerations to their stored texts and back, and
 * registers the document's payload types with Qt's meta-type system. Each enumeration has one
 * array of texts whose index is the enumerator's value. Both directions use that same array, so a
 * text put out for a value inside the array parses back to that value. The registration is
 * independent of the conversions and runs once per process.
 */
#include "DocumentTypes.h"
#include "plots/engine/PlotData.h"

#include <QByteArray>
#include <QImage>
#include <QPicture>

#include <array>
#include <mutex>

namespace zvk::ir {
namespace {

// Position is meaning here: the conversions cast between index and enumerator, so these texts must
// stay in the order of EScaleMode. "LDX" at index 7 stands for the enumerator of value 7; a text
// inserted before it would shift every later mode.
constexpr std::array<const char*, 10> kScaleModeTexts = {
    "PE", "Linear", "Custom", "Red", "Green", "Blue", "RGB", "LDX", "APE", "None"};
constexpr std::array<const char*, 4> kLevelAndSpanTexts = {"FromImage", "FromActiveROI", "Manual", "FromSegmentation"};
constexpr std::array<const char*, 6> kFusionModeTexts = {"Thermal", "Blending", "Fusion", "PIP", "KFX", "Visible"};

// Returns the index of the match. 0 means both the first text and no match, so a caller cannot
// tell them apart: "Error", put out for a value outside the enumeration, reads back as value 0.
template <size_t N>
int Find(const std::array<const char*, N>& texts, const char* text)
{
    if (!text)
        return 0;
    for (size_t i = 0; i < N; ++i)
        if (qstricmp(texts[i], text) == 0)
            return static_cast<int>(i);
    return 0;
}

}  // namespace

const char* ScaleModeToString(EScaleMode mode)
{
    // The unsigned cast turns a negative value into a very large one, so the single comparison
    // below rejects both ends of the range.
    const auto i = static_cast<uint32_t>(mode);
    return i < kScaleModeTexts.size() ? kScaleModeTexts[i] : "Error";
}

const char* LevelAndSpanToString(ELevelAndSpan mode)
{
    const auto i = static_cast<uint32_t>(mode);
    return i < kLevelAndSpanTexts.size() ? kLevelAndSpanTexts[i] : "Error";
}

EScaleMode ParseScaleMode(const char* text) { return static_cast<EScaleMode>(Find(kScaleModeTexts, text)); }

ELevelAndSpan ParseLevelAndSpan(const char* text)
{
    return static_cast<ELevelAndSpan>(Find(kLevelAndSpanTexts, text));
}

const char* KfxFusionModeToString(EKfxFusionMode mode)
{
    const auto i = static_cast<uint32_t>(mode);
    return i < kFusionModeTexts.size() ? kFusionModeTexts[i] : "Error";
}

EKfxFusionMode ParseKfxFusionMode(const char* text)
{
    return static_cast<EKfxFusionMode>(Find(kFusionModeTexts, text));
}

}  // namespace zvk::ir

void registerDocumentMetaTypes()
{
    static std::once_flag once;
    // Later calls return at once, and a call made while another thread is still registering waits
    // until that has finished.
    std::call_once(once, [] {
        qRegisterMetaType<zvk::reduce::CObjectParametersReduceObject>("zvk::reduce::CObjectParametersReduceObject");
        qRegisterMetaType<zvk::reduce::CFOVReduceObject>("zvk::reduce::CFOVReduceObject");
        // The name is given without its namespace, so a lookup by text finds this type under the
        // short spelling.
        qRegisterMetaType<zvk::ir::AlignmentData>("AlignmentData");
        qRegisterMetaType<QPicture*>("QPicture *");
        qRegisterMetaType<QList<StatPair>>();
        qRegisterMetaType<QList<zvk::ir::IImageFilterPtr>>();
        qRegisterMetaType<LineProfileDataPtr>("LineProfileDataPtr");
        qRegisterMetaType<HistogramDataPtr>("HistogramDataPtr");
        qRegisterMetaType<TemporalPlotDataPtr>("TemporalPlotDataPtr");
        qRegisterMetaType<QList<RoiPair>>();
        qRegisterMetaType<QList<RoiIsoPair>>();
        qRegisterMetaType<StringPair>();
        qRegisterMetaType<QList<StringPair>>("QList<StringPair>");
        qRegisterMetaType<QVector<uint8_t>>("QVector<uint8_t>");
        qRegisterMetaType<QVector<double>>("QVector<double>");
        qRegisterMetaType<FrameInfoItem>("FrameInfoItem");
        qRegisterMetaType<QList<FrameInfoItem>>("QList<FrameInfoItem>");
        qRegisterMetaType<zvk::EUnit>("zvk::EUnit");
        qRegisterMetaType<QList<zvk::EUnit>>("QList<zvk::EUnit>");
        qRegisterMetaType<zvk::ETempType>("zvk::ETempType");
        qRegisterMetaType<zvk::ir::EScaleMode>("zvk::ir::EScaleMode");
        qRegisterMetaType<zvk::ir::ELevelAndSpan>("zvk::ir::ELevelAndSpan");
        qRegisterMetaType<QList<zvk::ir::EScaleMode>>("QList<zvk::ir::EScaleMode>");
        qRegisterMetaType<zvk::ir::EKfxFusionMode>("zvk::ir::EKfxFusionMode");
        qRegisterMetaType<QList<zvk::ir::EKfxFusionMode>>("QList<zvk::ir::EKfxFusionMode>");
        qRegisterMetaType<QList<QColor>>();
        qRegisterMetaType<zvk::CDateTime>("zvk::CDateTime");
        qRegisterMetaType<zvk::CDuration>("zvk::CDuration");
        qRegisterMetaType<GrabbedImage>("GrabbedImage");
        // The fixed-width names are aliases of built-in types; registering them lets a signature
        // spelled with the alias resolve to the underlying type.
        qRegisterMetaType<uint64_t>("uint64_t");
        qRegisterMetaType<uint32_t>("uint32_t");
        qRegisterMetaType<uint16_t>("uint16_t");
        qRegisterMetaType<uint8_t>("uint8_t");
        qRegisterMetaType<int64_t>("int64_t");
        qRegisterMetaType<int32_t>("int32_t");
        qRegisterMetaType<int16_t>("int16_t");
        qRegisterMetaType<int8_t>("int8_t");
    });
}

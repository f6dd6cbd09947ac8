#pragma once
/// \file
/// The values that travel between a document's worker thread and the GUI thread: the
/// payload types of the worker's signals, their meta-type declarations, and the two string
/// conversions between the interface and the pipeline.

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "zvk/DateTime.h"
#include "zvk/TypedData.h"
#include "zvk/imaging/FusionRenderer.h"
#include "zvk/imaging/ImageFilter.h"
#include "zvk/imaging/ImageRenderer.h"
#include "zvk/imaging/ScaleUpdater.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/Stats.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk {
/// A `QString` as a UTF-8 path for the pipeline.
inline std::string topath(const QString& text) { return text.toStdString(); }
/// UTF-8 text from the pipeline as a `QString`.
inline QString toqstr(const std::string& text) { return QString::fromStdString(text); }
}  // namespace zvk

namespace zvk::ir {
/// Texts of the stored settings: "PE" ... "None" and "FromImage" ... "FromSegmentation";
/// "Error" for a value outside the enumeration.
const char* ScaleModeToString(EScaleMode mode);
const char* LevelAndSpanToString(ELevelAndSpan mode);
/// ASCII case is ignored; a null or unknown text gives the first value (PE, FromImage).
EScaleMode ParseScaleMode(const char* text);
ELevelAndSpan ParseLevelAndSpan(const char* text);
/// "Thermal" ... "Visible", "Error" outside the enumeration; ASCII case is ignored and no
/// match gives Thermal.
const char* KfxFusionModeToString(EKfxFusionMode mode);
EKfxFusionMode ParseKfxFusionMode(const char* text);
}  // namespace zvk::ir

/// The picture-in-picture window as the interface holds it: from (x, y) to
/// (x + width, y + height), the pipeline's right and bottom edges.
inline QRect PipRect(const zvk::SRect& window)
{
    return QRect(window.left, window.top, window.right - window.left, window.bottom - window.top);
}

using StringPair = std::pair<QString, QString>;
using RoiPair = std::pair<std::shared_ptr<zvk::reduce::SRoi>, zvk::reduce::SRoi>;
using StatPair = std::pair<std::shared_ptr<zvk::reduce::SRoi>, zvk::reduce::CStats>;
using RoiIsoPair = std::pair<std::shared_ptr<zvk::reduce::SRoi>, std::pair<double, double>>;

/// One row of the frame information: name, value text, value type and unit.
struct FrameInfoItem {
    QString name;
    QString value;
    QString type;
    QString unit;
    friend bool operator==(const FrameInfoItem&, const FrameInfoItem&) = default;
};

/// A copy of the final frame, for callers that take pixels out of the document. The
/// buffer comes from `zvk::Alloc`; whoever keeps the grab frees it with `zvk::Free`.
struct GrabbedImage {
    int32_t width = 0;
    int32_t height = 0;
    void* data = nullptr;
    int32_t type = zvk::InvalidDataType;
};

Q_DECLARE_METATYPE(zvk::CDateTime)
Q_DECLARE_METATYPE(zvk::CDuration)
Q_DECLARE_METATYPE(zvk::EUnit)
Q_DECLARE_METATYPE(zvk::ETempType)
Q_DECLARE_METATYPE(zvk::ir::EScaleMode)
Q_DECLARE_METATYPE(zvk::ir::ELevelAndSpan)
Q_DECLARE_METATYPE(zvk::ir::EKfxFusionMode)
Q_DECLARE_METATYPE(zvk::reduce::CObjectParametersReduceObject)
Q_DECLARE_METATYPE(zvk::reduce::CFOVReduceObject)
Q_DECLARE_METATYPE(FrameInfoItem)
Q_DECLARE_METATYPE(GrabbedImage)
Q_DECLARE_METATYPE(zvk::ir::IImageFilterPtr)
Q_DECLARE_METATYPE(zvk::ir::AlignmentData)

/// Registers every type above with the meta-type system under the names queued
/// connections look for; safe to call more than once and from any thread.
void registerDocumentMetaTypes();

#pragma once
/// \file
/// The plain records every stage of a measurement function passes along: a value, a
/// resolved symbol and a compiled function. Copying one copies every field; the lists of a
/// copied function share storage until either side writes. No lock: one thread at a time.

#include "functions/engine/StandardUnit.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <limits>
#include <memory>

class DocumentModel;
class MeasurementFunctionModel;
class RoiModel;

namespace zvk::reduce {
struct SRoi;
}

namespace zvk {

/// One value and one value slot.
struct SMeasVar {
    enum EType : uint32_t { Undefined = 0, Number = 1, Boolean = 2 };
    uint32_t type = Undefined;
    uint8_t boolValue = 0;
    double value = 0.0;

    static SMeasVar number(double v) { return SMeasVar{Number, 0, v}; }
    static SMeasVar boolean(bool b) { return SMeasVar{Boolean, uint8_t(b ? 1 : 0), 0.0}; }
};

/// One distinct symbol of a compiled formula.
struct SSymbol {
    enum EType : uint32_t { RoiStatistic = 0, Function = 1, ObjectParameter = 2, FrameInfo = 3 };
    QString docName;
    QUuid docId;
    DocumentModel* doc = nullptr;
    uint32_t type = RoiStatistic;
    RoiModel* roi = nullptr;
    std::shared_ptr<zvk::reduce::SRoi> roiData;
    MeasurementFunctionModel* func = nullptr;
    uint32_t stat = 0;
    uint32_t param = 0;
    uint64_t varIndex = 0;
    QString name;
    /// Index of the referenced function in a worker-side function list; out of range until
    /// worker data is made, so a symbol never reads another function's record by accident.
    uint64_t funcIndex = std::numeric_limits<uint64_t>::max();
};

/// A compiled measurement function.
struct SFunction {
    QString name;
    QString expression;
    QColor color;
    SMeasVar value;
    bool valid = false;
    bool isBoolean = false;
    StandardUnit unit = StandardUnit::None;
    QList<SMeasVar> vars;
    QList<uint8_t> code;
    QList<SSymbol> symbols;
};

}  // namespace zvk

#pragma once
/// \file
/// The symbol values of measurement functions read from a document's records, for
/// evaluation on the document's worker thread (or wherever a plot is evaluated). Takes no
/// lock: it runs on the thread that owns the record array and the ROI records.

#include "functions/engine/IMeasFuncContext.h"

#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace zvk::reduce {
class CReduceObjectArray;
}

namespace zvk {

class WorkerMeasFuncContext : public IMeasFuncContext {
public:
    /// `UpdateInfo` must set preset, unit and temperature type before the first `GetValue`.
    WorkerMeasFuncContext(std::vector<SFunction>& functions, reduce::CReduceObjectArray& reduceObjects);

    bool GetValue(SSymbol& symbol, SMeasVar& slot) override;
    void UpdateInfo(uint8_t preset, EUnit unit, ETempType tempType);
    /// The value of the last function of the list: the one the plot is for.
    SMeasVar value() const;
    /// `GetValue` for every symbol of every function that reads `document`; all are tried,
    /// true only when all succeeded. A symbol without a value leaves its slot undefined.
    bool GetValuesForDocument(const DocumentModel* document);
    /// `GetValue` for every function symbol of `function`; all are tried.
    bool GetValuesForFunctions(SFunction& function);
    /// Every function of the list in order: its function slots filled, then its code run
    /// into its value. A function whose slots could not be filled, whose run failed, that
    /// read a symbol without a value or whose result is not finite has no value (undefined);
    /// the pass goes on. True only when every function has a value.
    bool EvalAll();

private:
    bool roiValue(const SSymbol& symbol, SMeasVar& slot);
    bool objectParameter(uint32_t param, SMeasVar& slot);
    bool frameInfoValue(const SSymbol& symbol, SMeasVar& slot);
    bool fillSlot(SFunction& function, SSymbol& symbol);

    std::vector<SFunction>& m_functions;
    reduce::CReduceObjectArray& m_reduceObjects;
    uint8_t m_preset = 0;
    EUnit m_unit = EUnit(0);
    ETempType m_tempType = ETempType(0);
    /// The index of the function whose slots `EvalAll` fills; none outside it.
    size_t m_running = std::numeric_limits<size_t>::max();
};

}  // namespace zvk

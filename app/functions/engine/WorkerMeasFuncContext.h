#pragma once
/// \file
/// The symbol values of measurement functions read from a document's records, for
/// evaluation on the document's worker thread (or wherever a plot is evaluated). Takes no
/// lock: it runs on the thread that owns the record array and the ROI records.

#include "functions/engine/IMeasFuncContext.h"

#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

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
    /// true only when all succeeded.
    bool GetValuesForDocument(const DocumentModel* document);
    /// `GetValue` for every function symbol of `function`; all are tried.
    bool GetValuesForFunctions(SFunction& function);
    /// Every function of the list in order: its function slots filled, then its code run
    /// into its value. A function whose slots could not be filled keeps its previous value;
    /// the pass goes on. True only when every function ran and succeeded.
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
};

}  // namespace zvk

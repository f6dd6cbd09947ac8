/*
 * Gives measurement functions their inputs from the current records and runs them in list order.
 * Each symbol names a slot in its function's vars; fillSlot asks GetValue for the value, which
 * goes by symbol type to another function's result, the object parameters, the frame information
 * or a ROI's statistics. For a full pass, UpdateInfo comes first, then GetValuesForDocument for
 * the document symbols, then EvalAll, which refills only the function symbols before it runs each
 * code. value then reads the last result. Failures do not stop a pass: the slot or result becomes
 * undefined and the return value turns false.
 */
#include "functions/engine/WorkerMeasFuncContext.h"

#include "functions/engine/FrameInfoInteger.h"
#include "functions/engine/MeasFuncEvaluator.h"
#include "functions/engine/SymbolText.h"

#include "zvk/Ascii.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/Roi.h"

#include <limits>

namespace zvk {

namespace {

bool asciiEquals(const std::string& a, const char* b)
{
    return ascii_case_equals(a, b);
}

}  // namespace

// Both arguments are kept by reference, so they must outlive the context, and results are written
// straight into the caller's function list.
WorkerMeasFuncContext::WorkerMeasFuncContext(std::vector<SFunction>& functions,
    reduce::CReduceObjectArray& reduceObjects)
    : m_functions(functions), m_reduceObjects(reduceObjects)
{
}

// Only stores the settings: the preset selects the frame information record, while unit and
// temperature type select which isotherm limits roiValue reads. Slots filled earlier are not
// refreshed.
void WorkerMeasFuncContext::UpdateInfo(uint8_t preset, EUnit unit, ETempType tempType)
{
    m_preset = preset;
    m_unit = unit;
    m_tempType = tempType;
}

SMeasVar WorkerMeasFuncContext::value() const
{
    // An empty list gives a default SMeasVar, since back() on an empty vector is undefined
    // behaviour.
    return m_functions.empty() ? SMeasVar() : m_functions.back().value;
}

bool WorkerMeasFuncContext::GetValue(SSymbol& symbol, SMeasVar& slot)
{
    switch (symbol.type) {
    case SSymbol::Function:
        // Out of range (never set, or a list that lost the record) gives no value rather
        // than another function's.
        if (symbol.funcIndex >= uint64_t(m_functions.size()))
            return false;
        // With m_running at 2, function 1 has already run and must hold a value, while function 2
        // or 3 is accepted with whatever it holds. Outside EvalAll m_running is the largest
        // size_t, so the value test applies to every function read.
        slot = m_functions[size_t(symbol.funcIndex)].value;
        // A function run earlier in this pass without a value gives its readers none; one
        // on a cycle, not run yet in this pass, is read as it stands.
        return symbol.funcIndex >= m_running || MeasFuncEvaluator::IsValue(slot);
    case SSymbol::ObjectParameter:
        return objectParameter(symbol.param, slot);
    case SSymbol::FrameInfo:
        return frameInfoValue(symbol, slot);
    case SSymbol::RoiStatistic:
        return roiValue(symbol, slot);
    default:
        slot = SMeasVar();
        return false;
    }
}

bool WorkerMeasFuncContext::objectParameter(uint32_t param, SMeasVar& slot)
{
    // Without a record the slot is not touched here; fillSlot is what resets it after a failure.
    const auto parameters = m_reduceObjects.GetObjectParameters(false);
    if (!parameters)
        return false;
    // The order is that of the rows in SymbolText::ObjectParameter, whose row number arrives as
    // param: 0 is emissivity and 7 is relative humidity.
    const float fields[] = {parameters->emissivity, parameters->distance, parameters->reflectedTemp,
        parameters->atmosphereTemp, parameters->extOpticsTemp, parameters->extOpticsTransmission,
        parameters->atmosphericTransmission, parameters->relativeHumidity};
    if (param >= std::size(fields)) {
        slot = SMeasVar();
        return false;
    }
    slot = SMeasVar::number(double(fields[param]));
    return true;
}

bool WorkerMeasFuncContext::frameInfoValue(const SSymbol& symbol, SMeasVar& slot)
{
    const auto info = m_reduceObjects.GetFrameInfo(m_preset, false);
    if (!info)
        return false;
    const int index = info->GetIndex(symbol.name.toStdString());
    if (index < 0)
        return false;
    const std::string text = info->GetValueAt(uint32_t(index));
    const std::string type = info->GetTypeAt(uint32_t(index));
    // The record stores text, and its type name, compared without regard to letter case, chooses
    // the conversion. A type other than "bool" or "int" is read as a floating-point number.
    if (asciiEquals(type, "bool"))
        slot = SMeasVar::boolean(bool_from_ascii(text));
    else if (asciiEquals(type, "int"))
        slot = SMeasVar::number(double(FrameInfoIntegerValue(text)));
    else
        slot = SMeasVar::number(double_from_ascii(text));
    return true;
}

bool WorkerMeasFuncContext::roiValue(const SSymbol& symbol, SMeasVar& slot)
{
    const reduce::SRoi* roi = symbol.roiData.get();
    if (!roi)
        return false;
    const reduce::CStats& s = roi->stats;
    // Returns true so that a case can chain it after a guard with &&: when the guard fails,
    // nothing is written and the case returns false.
    const auto number = [&slot](double v) {
        slot = SMeasVar::number(v);
        return true;
    };
    // An Image or Isotherm ROI takes the document's parameter even when its own flag is set; other
    // types use their own value if flagged. The last argument picks distance (true) or emissivity
    // (false) for the document's side.
    const auto ownOrDocument = [&](bool useOwn, double own, bool distance) {
        if (useOwn && roi->type != reduce::ERoiType::Image && roi->type != reduce::ERoiType::Isotherm)
            return number(own);
        const auto parameters = m_reduceObjects.GetObjectParameters(false);
        if (!parameters)
            return false;
        return number(double(distance ? parameters->distance : parameters->emissivity));
    };
    // Stops codes 0 to 8 when there are no statistics behind them. Code 9, the pixel count, is
    // past that limit and is still reported for a ROI without valid pixels.
    if (SymbolText::NeedsPixels(symbol.stat) && !s.HasValues())
        return false;
    // Index into the per-unit isotherm limits. Cases 14 and 15 compare it with kIsothermUnitCount
    // before they index, so a unit without isotherm limits gives no value.
    const size_t isothermUnit = size_t(reduce::DataUnitToIsothermUnit(m_unit, m_tempType));
    switch (symbol.stat) {
    case 0: return number(s.mean);
    case 1: return number(s.minValue);
    case 2: return number(s.minPosition.x);
    case 3: return number(s.minPosition.y);
    case 4: return number(s.maxValue);
    case 5: return number(s.maxPosition.x);
    case 6: return number(s.maxPosition.y);
    case 7: return number(s.sum);
    case 8: return number(s.standardDeviation);
    case 9: return number(s.numPixels);
    case 10: return ownOrDocument(roi->useEmissivity, roi->emissivity, false);
    case 11: return ownOrDocument(roi->useDistance, roi->distance, true);
    case 12: return s.areaValid && number(s.area);
    case 13: return s.areaValid && number(s.pixelArea);
    case 14: return isothermUnit < reduce::kIsothermUnitCount && number(roi->isothermMin[isothermUnit]);
    case 15: return isothermUnit < reduce::kIsothermUnitCount && number(roi->isothermMax[isothermUnit]);
    case 16: return number(s.centerPosition.x);
    case 17: return number(s.centerPosition.y);
    case 18: return s.areaValid && number(s.length);
    // A ROI that holds no pixel has no centre.
    case 19: return s.HasCenter() && number(s.centerValue);
    case 20: return s.HasCenter() && number(s.centerPosition.x);
    case 21: return s.HasCenter() && number(s.centerPosition.y);
    default:
        slot = SMeasVar();
        return false;
    }
}

bool WorkerMeasFuncContext::fillSlot(SFunction& function, SSymbol& symbol)
{
    // A symbol whose index lies outside vars has no slot to fill or reset, so it only reports
    // failure.
    if (symbol.varIndex >= uint64_t(function.vars.size()))
        return false;
    SMeasVar& slot = function.vars[qsizetype(symbol.varIndex)];
    if (GetValue(symbol, slot))
        return true;
    // The slot would keep the value of an earlier frame (or the interface's), which the
    // function would then give as this frame's.
    slot = SMeasVar();
    return false;
}

bool WorkerMeasFuncContext::GetValuesForDocument(const DocumentModel* document)
{
    bool all = true;
    for (SFunction& function : m_functions) {
        for (SSymbol& symbol : function.symbols) {
            // fillSlot stands before && so that it runs even after an earlier failure; the other
            // way round, the remaining slots would keep old values.
            if (symbol.doc == document)
                all = fillSlot(function, symbol) && all;
        }
    }
    return all;
}

bool WorkerMeasFuncContext::GetValuesForFunctions(SFunction& function)
{
    bool all = true;
    for (SSymbol& symbol : function.symbols) {
        if (symbol.type == SSymbol::Function)
            all = fillSlot(function, symbol) && all;
    }
    return all;
}

bool WorkerMeasFuncContext::EvalAll()
{
    bool all = true;
    // Document symbols are not filled here, so their slots must already hold this frame's values.
    for (size_t i = 0; i < m_functions.size(); ++i) {
        SFunction& function = m_functions[i];
        // A function read by a later one runs first (the list is in evaluation order), so
        // its slot in the later one takes this pass's value.
        m_running = i;
        const bool filled = GetValuesForFunctions(function);
        // Cleared before the code runs, so the rule for functions not yet run holds only while
        // slots are being filled.
        m_running = std::numeric_limits<size_t>::max();
        // With a slot missing the code is not run at all; KeepValue is still called and receives
        // ran as false.
        const bool ran = filled && MeasFuncEvaluator::Eval(function.code, function.vars, function.value);
        // A function without a value this frame has none, rather than an earlier frame's.
        all = MeasFuncEvaluator::KeepValue(ran, function.symbols, function.vars, function.value) && all;
    }
    return all;
}

}  // namespace zvk

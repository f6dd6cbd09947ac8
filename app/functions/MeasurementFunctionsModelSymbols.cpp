// The registry's side of symbols: resolving a symbol's text against the open documents
// and the functions, and reading its value from the live document models.
#include "functions/MeasurementFunctionsModel.h"

#include "document/DocumentHost.h"
#include "document/DocumentModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/ObjectParametersModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/Utils.h"
#include "functions/engine/FrameInfoInteger.h"
#include "functions/engine/MeasFuncEvaluator.h"
#include "functions/engine/SymbolText.h"

#include <string_view>

using zvk::SMeasVar;
using zvk::SSymbol;

namespace {

// Compares the whole word without regard to case, so "Bool" matches and "boolean" does not.
// ParseSymbol and documentValue both ask here, which keeps the declared kind and the value read in
// step.
bool isBoolType(const QString& type)
{
    return type.compare(QLatin1String("bool"), Qt::CaseInsensitive) == 0;
}

// Returns true so that a case can fill the slot and report success in one expression. In
// "condition && number(...)" a false condition leaves the slot as it was.
bool number(SMeasVar& slot, double value)
{
    slot = SMeasVar::number(value);
    return true;
}

}  // namespace

// Resets the symbol, then fills it as far as the text resolves. A failure can leave it partly
// filled, and isBoolean and unit may be unset, so the caller has to go by the result.
bool MeasurementFunctionsModel::ParseSymbol(SSymbol& symbol, const QString& text, bool& isBoolean,
    zvk::StandardUnit& unit)
{
    symbol = SSymbol();
    zvk::SSymbolText parsed;
    if (!zvk::SymbolText::Parse(text, parsed))
        return false;
    // A function belongs to no document, so this form is finished before the document lookup,
    // which would fail it.
    if (parsed.form == zvk::SSymbolText::Function) {
        symbol.type = SSymbol::Function;
        symbol.func = getByName(parsed.key);
        symbol.name = parsed.key;
        if (!symbol.func)
            return false;
        isBoolean = symbol.func->isBoolean();
        unit = symbol.func->unit();
        return true;
    }
    // Stored before the lookup, so the symbol still names its document when that document is not
    // open.
    symbol.docName = parsed.docKey;
    DocumentModel* document = m_documents ? m_documents->documentFromModuleName(parsed.docKey) : nullptr;
    symbol.doc = document;
    if (!document)
        return false;
    symbol.docId = document->uuid();
    switch (parsed.form) {
    case zvk::SSymbolText::RoiStatistic: {
        symbol.type = SSymbol::RoiStatistic;
        // A missing ROI does not end the parse here: name, statistic and unit are still filled in,
        // and only the last return reports the failure.
        symbol.roi = document->rois()->getByName(parsed.key);
        symbol.name = parsed.key;
        if (symbol.roi)
            symbol.roiData = symbol.roi->ref();
        isBoolean = false;
        zvk::SRoiStatisticWord word;
        if (!zvk::SymbolText::RoiStatistic(parsed.word, word))
            return false;
        symbol.stat = word.stat;
        // A statistic measured in the display unit follows the document: one showing user
        // temperature in Kelvin gives Kelvin. Other statistics bring their own unit. The unit is
        // that of the moment of parsing; a later change of display unit needs a new parse.
        unit = word.documentUnit ? DocUnitToStandardUnit(document->unit(), document->tempType()) : word.unit;
        return symbol.roi != nullptr;
    }
    case zvk::SSymbolText::ObjectParameter:
        symbol.type = SSymbol::ObjectParameter;
        isBoolean = false;
        return zvk::SymbolText::ObjectParameter(parsed.word, symbol.param, unit);
    case zvk::SSymbolText::FrameInfo: {
        symbol.type = SSymbol::FrameInfo;
        symbol.name = parsed.key;
        const FrameInfoModel* info = document->frameInfo();
        // The field must exist in the document's frame info now, since its type and unit are read
        // from that row.
        const int index = info->indexOf(symbol.name);
        if (index < 0)
            return false;
        isBoolean = isBoolType(info->typeAt(index));
        unit = ::ParseStandardUnit(info->unitAt(index));
        return true;
    }
    default:
        return false;
    }
}

// The result tells whether there is a value; the slot alone does not. Some failures clear it, some
// leave it untouched, and a function without a value still has its current one copied in.
bool MeasurementFunctionsModel::GetValue(SSymbol& symbol, SMeasVar& slot)
{
    switch (symbol.type) {
    case SSymbol::Function: {
        MeasurementFunctionModel* func = symbol.func;
        if (!func)
            return false;
        // A stale function is brought up to date before it is read; one that is being
        // evaluated already sits on a cycle and gives the value it has.
        if (func->isStale() && !func->isEvaluating())
            func->evaluate();
        slot = func->currentValue();
        // A function without a value gives its readers none; one on a cycle is read as it
        // stands, or the functions of the cycle would wait on each other for ever.
        return func->isEvaluating() || func->isCircular() || zvk::MeasFuncEvaluator::IsValue(slot);
    }
    case SSymbol::RoiStatistic:
    case SSymbol::ObjectParameter:
    case SSymbol::FrameInfo:
        return documentValue(symbol, slot);
    default:
        slot = SMeasVar();
        return false;
    }
}

// A symbol with a null docId follows the active document, which is looked up again at each read
// and stored in the symbol. Any other symbol keeps the document it was resolved to. Without a
// document the slot is left untouched.
bool MeasurementFunctionsModel::documentValue(SSymbol& symbol, SMeasVar& slot)
{
    if (symbol.docId.isNull())
        symbol.doc = m_documents ? m_documents->activeDocument() : nullptr;
    DocumentModel* document = symbol.doc;
    if (!document)
        return false;
    if (symbol.type == SSymbol::RoiStatistic)
        return roiValue(symbol, document, slot);
    if (symbol.type == SSymbol::ObjectParameter) {
        const ObjectParametersModel* p = document->objectParameters();
        // symbol.param is the index into this array, so the order must match the numbers that
        // SymbolText::ObjectParameter gives. It is not the order of the label table: index 4 is
        // the external optics temperature here, but the atmospheric transmission in
        // kObjectParameters.
        const float values[] = {p->emissivity(), p->distance(), p->reflectedTemp(), p->atmosphereTemp(),
            p->externalOpticsTemp(), p->externalOpticsTransmission(), p->atmosphericTransmission(),
            p->relativeHumidity()};
        if (symbol.param >= std::size(values)) {
            slot = SMeasVar();
            return false;
        }
        return number(slot, double(values[symbol.param]));
    }
    const FrameInfoModel* info = document->frameInfo();
    // Looked up by name at every read, as the symbol keeps no row number; a field that is no
    // longer listed gives no value.
    const int index = info->indexOf(symbol.name);
    if (index < 0)
        return false;
    const QString text = info->valueAt(index);
    const QString type = info->typeAt(index);
    if (isBoolType(type)) {
        slot = SMeasVar::boolean(zvk::stob(text));
        return true;
    }
    if (type.compare(QLatin1String("int"), Qt::CaseInsensitive) == 0) {
        // The worker reads these texts with the same reader, so both sides agree.
        const QByteArray utf8 = text.toUtf8();
        return number(slot, double(zvk::FrameInfoIntegerValue(std::string_view(utf8.constData(), size_t(utf8.size())))));
    }
    // Any other type is read as a number in the C locale: "1.5" gives 1.5. Text that is not a
    // number gives 0 and still counts as a value.
    return number(slot, text.toDouble());
}

bool MeasurementFunctionsModel::roiValue(const SSymbol& symbol, DocumentModel* document, SMeasVar& slot)
{
    const RoiModel* roi = symbol.roi;
    if (!roi)
        return false;
    // The ROI's own setting counts only when it is switched on and the ROI is neither the image
    // nor an isotherm. With 0.95 of its own and 0.98 in the document, a switched-on ROI gives
    // 0.95, but the image ROI gives 0.98.
    const auto ownOrDocument = [&](bool useOwn, double own, double ofDocument) {
        const bool ignoresOwn = roi->type() == RoiModel::IMAGE || roi->type() == RoiModel::ISOTHERM;
        return number(slot, useOwn && !ignoresOwn ? own : ofDocument);
    };
    // Only a measurement that found no valid pixel takes the values away; a ROI the worker
    // has not measured yet reads its record as it stands.
    if (zvk::SymbolText::NeedsPixels(symbol.stat) && roi->hasStats() && !roi->hasValues())
        return false;
    const ObjectParametersModel* parameters = document->objectParameters();
    // The numbers are those SymbolText::RoiStatistic puts in word.stat, which ParseSymbol copies
    // to the symbol; the two must change together.
    switch (symbol.stat) {
    case 0: return number(slot, roi->mean());
    case 1: return number(slot, roi->minValue());
    case 2: return number(slot, roi->minPos().x());
    case 3: return number(slot, roi->minPos().y());
    case 4: return number(slot, roi->maxValue());
    case 5: return number(slot, roi->maxPos().x());
    case 6: return number(slot, roi->maxPos().y());
    case 7: return number(slot, roi->sum());
    case 8: return number(slot, roi->stdDev());
    case 9: return number(slot, roi->numPixels());
    case 10: return ownOrDocument(roi->useEmissivity(), roi->emissivity(), parameters->emissivity());
    case 11: return ownOrDocument(roi->useDistance(), roi->distance(), parameters->distance());
    // Area, pixel area and length exist only with a valid field of view. Without one the test
    // fails first and the slot is not written.
    case 12: return roi->fovValid() && number(slot, roi->area());
    case 13: return roi->fovValid() && number(slot, roi->pixelArea());
    case 14: return number(slot, roi->isothermMin());
    case 15: return number(slot, roi->isothermMax());
    // Reads the same position as cases 20 and 21, but without asking whether the ROI has a centre.
    case 16: return number(slot, roi->centerPos().x());
    case 17: return number(slot, roi->centerPos().y());
    case 18: return roi->fovValid() && number(slot, roi->length());
    // A ROI that holds no pixel has no centre.
    case 19: return roi->hasCenter() && number(slot, roi->centerValue());
    case 20: return roi->hasCenter() && number(slot, roi->centerPos().x());
    case 21: return roi->hasCenter() && number(slot, roi->centerPos().y());
    default:
        // An unknown statistic clears the slot, so no earlier value stays in it.
        slot = SMeasVar();
        return false;
    }
}

// The line-profile plot's CSV file: the point number, then one column per curve (grouped by
// document), with a header naming each curve's document, ROI, unit, statistic and direction.

#include "plots/LineProfileModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"
#include "plots/CsvFile.h"

#include "zvk/CsvField.h"
#include "zvk/Format.h"

#include <algorithm>

namespace {

const char* StatisticToken(int stat)
{
    switch (stat) {
    case LineProfileItemModel::STAT_MIN:
        return "min";
    case LineProfileItemModel::STAT_MAX:
        return "max";
    case LineProfileItemModel::STAT_SUM:
        return "sum";
    case LineProfileItemModel::STAT_STD_DEV:
        return "stdDev";
    default:
        return "mean";
    }
}

// Inside the field a name with one of the header's separators is quoted, so that the
// field can be split again at its colons; the field itself is then quoted as any CSV field
// that holds a separator or a quote, so that readers keep it one field.
std::string HeaderField(LineProfileItemModel* item)
{
    DocumentModel* doc = item->document();
    const std::string document = doc ? doc->name().toStdString() : std::string();
    const std::string roi = item->roi() ? item->roi()->name().toStdString() : std::string();
    const std::string units = plotcsv::UnitToken(doc);
    const char* direction = item->thickProfileType() == LineProfileItemModel::TYPE_VERT ? "vert" : "horz";
    // The ROI's name travels quoted together with its unit.
    const std::string roiAndUnit = zvk::Format("{} [{}]", roi, units);
    const std::string field = zvk::Format("{}:{}:{}:{}", zvk::CsvField(document, plotcsv::NeedsQuotes(document)),
        zvk::CsvField(roiAndUnit, plotcsv::NeedsQuotes(roi)), StatisticToken(item->thickProfileStat()), direction);
    return "," + zvk::CsvField(field);
}

// Curves grouped by document, the groups in the order of each document's first curve.
QList<LineProfileItemModel*> InColumnOrder(const QList<LineProfileItemModel*>& items)
{
    QList<DocumentModel*> documents;
    for (LineProfileItemModel* item : items) {
        if (!documents.contains(item->document()))
            documents.append(item->document());
    }
    QList<LineProfileItemModel*> ordered;
    for (DocumentModel* doc : std::as_const(documents)) {
        for (LineProfileItemModel* item : items) {
            if (item->document() == doc)
                ordered.append(item);
        }
    }
    return ordered;
}

std::string CsvText(const QList<LineProfileItemModel*>& columns)
{
    std::string text = "Pixel";
    for (LineProfileItemModel* item : columns)
        text += HeaderField(item);
    text += "\r\n";
    qsizetype rows = 0;
    for (const LineProfileItemModel* item : columns)
        rows = std::max(rows, item->valueList().size());
    for (qsizetype r = 0; r < rows; ++r) {
        text += zvk::Format("{}", r + 1);
        for (const LineProfileItemModel* item : columns) {
            const QList<float>& values = item->valueList();
            text += r < values.size() ? zvk::Format(",{:e}", values[r]) : std::string(",");
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace

void LineProfileModel::GetUnits(DocumentModel* doc, std::string& units)
{
    units = plotcsv::UnitToken(doc);
}

bool LineProfileModel::save(QString fname)
{
    return plotcsv::WriteFile(plotcsv::SavePath(fname), CsvText(InColumnOrder(plots())), "the line profiles");
}

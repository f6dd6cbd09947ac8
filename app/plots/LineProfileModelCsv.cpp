// The line-profile plot's CSV file: the point number, then one column per curve (grouped by
// document), with a header naming each curve's document, ROI, unit, statistic and direction.

#include "plots/LineProfileModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"

#include "zvk/Format.h"
#include "zvk/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <memory>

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

// A name with one of the header's separators is enclosed in double quotes, a quote inside
// doubled, so that the header can be split again; any other name is written as it is.
std::string Quoted(const std::string& text)
{
    if (text.find_first_of(":|,") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string HeaderField(LineProfileItemModel* item)
{
    DocumentModel* doc = item->document();
    const std::string document = doc ? doc->name().toStdString() : std::string();
    const std::string roi = item->roi() ? item->roi()->name().toStdString() : std::string();
    std::string units;
    LineProfileModel::GetUnits(doc, units);
    const char* direction = item->thickProfileType() == LineProfileItemModel::TYPE_VERT ? "vert" : "horz";
    // The ROI's name travels quoted together with its unit.
    const std::string roiAndUnit = zvk::Format("{} [{}]", roi, units);
    const std::string named = roi.find_first_of(":|,") == std::string::npos ? roiAndUnit : Quoted(roiAndUnit);
    return zvk::Format(",{}:{}:{}:{}", Quoted(document), named, StatisticToken(item->thickProfileStat()), direction);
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

// A device or other special file (a pipe, /dev/full) has no copy to protect and no folder to
// hold a temporary file: it is written directly.
std::unique_ptr<QFileDevice> OpenForReplacing(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly))
            return nullptr;
        return file;
    }
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return nullptr;
    return file;
}

}  // namespace

void LineProfileModel::GetUnits(DocumentModel* doc, std::string& units)
{
    units.clear();
    if (!doc)
        return;
    switch (int(doc->unit())) {
    case 0:
        units = "counts";
        break;
    case 1:
    case 4:
        units = "radiance";
        break;
    case 3:
        units = "objsignal";
        break;
    case 2:
    case 5:
        switch (int(doc->tempType())) {
        case 1:
            units = "F";
            break;
        case 2:
            units = "K";
            break;
        case 3:
            units = "R";
            break;
        default:
            units = "C";
            break;
        }
        break;
    default:
        break;
    }
}

bool LineProfileModel::save(QString fname)
{
    QString path = QUrl(fname).toLocalFile();
    if (path.isEmpty())
        path = fname;
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    const std::string text = CsvText(InColumnOrder(plots()));
    const std::unique_ptr<QFileDevice> file = OpenForReplacing(path);
    if (!file) {
        zvk::logger().WriteLine(zvk::Format("Cannot open \"{}\" to save the line profiles.", path.toStdString()));
        return false;
    }
    bool ok = file->write(text.data(), qint64(text.size())) == qint64(text.size());
    if (auto* save = dynamic_cast<QSaveFile*>(file.get()))
        ok = save->commit() && ok;
    else
        ok = file->flush() && ok;
    if (!ok)
        zvk::logger().WriteLine(zvk::Format("Cannot write the line profiles to \"{}\".", path.toStdString()));
    return ok;
}

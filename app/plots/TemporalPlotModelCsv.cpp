// The temporal plot's CSV file: the curves merged on their absolute sample times, one line
// per instant, each curve with a value on the lines of its own samples and an empty field
// elsewhere. Curves are grouped by document; with two groups or more each group has its
// own frame column.

#include "plots/TemporalPlotModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "plots/CsvFile.h"

#include "zvk/CsvField.h"
#include "zvk/DateTime.h"
#include "zvk/Format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr uint64_t kNoTime = std::numeric_limits<uint64_t>::max();

struct SCurve {
    const TemporalPlotItemModel* item = nullptr;
    uint32_t cursor = 0;

    // The absolute time of sample `c`, or none when the curve has no such sample.
    uint64_t TimeAt(qsizetype c) const
    {
        const QList<uint64_t>& times = item->timeList();
        return c < times.size() ? item->baseTime() + times[c] : kNoTime;
    }
    // The cursor's sample is at `t` (and has a value).
    bool At(uint64_t t) const
    {
        return cursor < item->valueList().size() && TimeAt(cursor) == t;
    }
    uint64_t FrameNumber() const
    {
        const QList<uint64_t>& frames = item->frameNumberList();
        return cursor < frames.size() ? frames[cursor] : 0;
    }
};

struct SGroup {
    DocumentModel* document = nullptr;
    std::vector<SCurve> curves;
};

const char* StatisticToken(int stat)
{
    switch (stat) {
    case TemporalPlotItemModel::STAT_MIN:
        return "min";
    case TemporalPlotItemModel::STAT_MAX:
        return "max";
    case TemporalPlotItemModel::STAT_SUM:
        return "sum";
    default:
        return "mean";
    }
}

std::string GroupName(const SGroup& group)
{
    std::string name;
    if (group.document)
        name = group.document->name().toStdString();
    else if (std::any_of(group.curves.cbegin(), group.curves.cend(), [](const SCurve& c) { return c.item->func(); }))
        name = "Function";
    if (name.empty())
        name = "Unknown";
    return EscapeCsvName(name);
}

std::string CurveName(const TemporalPlotItemModel* item)
{
    if (item->roi())
        return EscapeCsvName(item->roi()->name().toStdString());
    return EscapeCsvName(item->func() ? item->func()->name().toStdString() : std::string());
}

// A field whose names hold one of the separators is quoted whole; any other field is
// quoted when it would otherwise split the record.
std::string Field(const std::string& field, bool quoted)
{
    return "," + zvk::CsvField(field, quoted);
}

std::string Header(const std::vector<SGroup>& groups)
{
    std::string text = groups.size() < 2 ? "frame,abstime,reltime" : "abstime,reltime";
    for (const SGroup& group : groups) {
        const std::string e = GroupName(group);
        if (groups.size() >= 2)
            text += Field(e + ":frame", plotcsv::NeedsQuotes(e));
        for (const SCurve& curve : group.curves) {
            const std::string n = CurveName(curve.item);
            const bool quoted = plotcsv::NeedsQuotes(e) || plotcsv::NeedsQuotes(n);
            const MeasurementFunctionModel* func = curve.item->func();
            text += Field(group.document || !func
                              ? zvk::Format("{}:{} [{}]:{}", e, n, plotcsv::UnitToken(group.document),
                                    StatisticToken(curve.item->stat()))
                              : zvk::Format("{}:{} [{}]", e, n, func->unitString().toStdString()),
                quoted);
        }
    }
    return text + "\r\n";
}

std::string CsvText(std::vector<SGroup>& groups, uint64_t first, uint64_t base)
{
    std::string text = Header(groups);
    if (first == kNoTime)
        return text;
    const bool oneGroup = groups.size() < 2;
    for (uint64_t t = first; t != kNoTime;) {
        if (oneGroup) {
            const auto& curves = groups.front().curves;
            const auto at = std::find_if(curves.cbegin(), curves.cend(), [t](const SCurve& c) { return c.At(t); });
            text += at != curves.cend() ? zvk::Format("{},", at->FrameNumber()) : std::string(",");
        }
        const zvk::CDateTime when = zvk::CDateTime::FromTimestampFiletime(int64_t(t), zvk::CDateTime::Utc, std::nullopt);
        text += zvk::Format("{},{:0.6f}", when.Format("%Y-%m-%D %H:%M:%S.%T%U"), double(t - base) / 1.0e7);
        uint64_t next = kNoTime;
        for (SGroup& group : groups) {
            if (!oneGroup) {
                const auto at = std::find_if(group.curves.cbegin(), group.curves.cend(),
                    [t](const SCurve& c) { return c.At(t); });
                text += at != group.curves.cend() ? zvk::Format(",{}", at->FrameNumber() + 1) : std::string(",");
            }
            for (SCurve& curve : group.curves) {
                if (curve.At(t)) {
                    // A gap in the curve (a statistic over no pixel, a function without a
                    // value) is written as the file writes an instant without a sample: an
                    // empty field. So is a value that is not finite, which no reader takes
                    // for a measurement either.
                    const float value = curve.item->valueList()[curve.cursor];
                    text += std::isfinite(value) ? zvk::Format(",{:e}", value) : std::string(",");
                    ++curve.cursor;
                } else {
                    text += ",";
                }
                if (curve.cursor < curve.item->valueList().size())
                    next = std::min(next, curve.TimeAt(curve.cursor));
            }
        }
        text += "\r\n";
        t = next;
    }
    return text;
}

}  // namespace

std::string EscapeCsvName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if (c == ':' || c == '|' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

void TemporalPlotModel::GetUnits(DocumentModel* doc, std::string& units)
{
    units = plotcsv::UnitToken(doc);
}

bool TemporalPlotModel::save(QString fname)
{
    std::vector<SGroup> groups;
    uint64_t first = kNoTime, base = kNoTime;
    for (const TemporalPlotItemModel* item : plots()) {
        if (item->building() || item->dirty() || item->frameNumberList().isEmpty() || item->timeList().isEmpty())
            continue;
        first = std::min<uint64_t>(first, item->baseTime() + item->timeList().front());
        base = std::min<uint64_t>(base, item->baseTime());
        const auto group = std::find_if(groups.begin(), groups.end(),
            [item](const SGroup& g) { return g.document == item->document(); });
        if (group == groups.end())
            groups.push_back({item->document(), {{item, 0}}});
        else
            group->curves.push_back({item, 0});
    }
    return plotcsv::WriteFile(plotcsv::SavePath(fname), CsvText(groups, first, base), "the temporal plot");
}

// The alignment file, written and read through Qt's JSON document so that its layout and
// its number forms are Qt's own.

#include "formats/AlignmentFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

#include "zvk/Log.h"

namespace {

// A real alignment file is about a kilobyte; anything far larger is not one.
constexpr qint64 kMaxFileBytes = 1 << 20;

// The parameter is a reference to an array of exactly four points, so a record with three points
// still writes four, the last with whatever it holds.
QJsonArray PointArray(const zvk::ir::SAlignmentPoint (&points)[4])
{
    QJsonArray array;
    for (const zvk::ir::SAlignmentPoint& p : points)
        array.append(QJsonObject{{QStringLiteral("x"), p.x}, {QStringLiteral("y"), p.y}});
    return array;
}

void ReadPoints(const QJsonValue& value, zvk::ir::SAlignmentPoint (&points)[4])
{
    // A missing or mistyped member leaves the four points as the caller had them, without any
    // report.
    if (!value.isArray())
        return;
    const QJsonArray array = value.toArray();
    // The smaller of the two sizes bounds the loop: a list of six fills four points and drops two,
    // while a list of two replaces points 0 and 1 and leaves 2 and 3 alone.
    const qsizetype count = std::min<qsizetype>(array.size(), 4);
    for (qsizetype i = 0; i < count; ++i) {
        // An element that is not an object becomes an empty one here, so both of its coordinates
        // are set to 0 instead of being skipped.
        const QJsonObject point = array.at(i).toObject();
        points[i].x = point.value(QStringLiteral("x")).toDouble(0.0);
        points[i].y = point.value(QStringLiteral("y")).toDouble(0.0);
    }
}

}  // namespace

QByteArray AlignmentFileText(const zvk::ir::AlignmentData& alignment)
{
    QJsonArray matrix;
    for (double element : alignment.transform)
        matrix.append(element);
    const QJsonObject root{
        {QStringLiteral("irPoints"), PointArray(alignment.infraredPoints)},
        {QStringLiteral("numPoints"), alignment.pointCount},
        {QStringLiteral("transformMatrix"), matrix},
        {QStringLiteral("visiblePoints"), PointArray(alignment.visiblePoints)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool SaveAlignmentFile(const zvk::ir::AlignmentData& alignment, const QString& path)
{
    const QByteArray text = AlignmentFileText(alignment);
    // QSaveFile writes to a temporary file, and only `commit` moves it over `path`, so an early
    // return cannot leave half a file there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        zvk::logger().WriteLine("Cannot create the alignment file " + path.toStdString() + ": " +
                                file.errorString().toStdString());
        return false;
    }
    // The order matters: after a short write the test stops before `commit`, so incomplete text
    // never takes the place of the earlier file.
    if (file.write(text) != text.size() || !file.commit()) {
        zvk::logger().WriteLine("Cannot write the alignment file " + path.toStdString() + ": " +
                                file.errorString().toStdString());
        file.cancelWriting();
        return false;
    }
    return true;
}

void ReadAlignmentFileText(zvk::ir::AlignmentData& alignment, const QByteArray& text)
{
    // A document that does not parse, or is not an object, reads as an empty object.
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    // A fractional count such as 3.5 gives 0, which `AlignmentUsable` then refuses.
    alignment.pointCount = root.value(QStringLiteral("numPoints")).toInt(0);
    ReadPoints(root.value(QStringLiteral("irPoints")), alignment.infraredPoints);
    ReadPoints(root.value(QStringLiteral("visiblePoints")), alignment.visiblePoints);
    const QJsonValue matrix = root.value(QStringLiteral("transformMatrix"));
    if (matrix.isArray()) {
        const QJsonArray array = matrix.toArray();
        const qsizetype count = std::min<qsizetype>(array.size(), 9);
        for (qsizetype i = 0; i < count; ++i)
            alignment.transform[i] = array.at(i).toDouble(0.0);
    }
}

bool LoadAlignmentFile(zvk::ir::AlignmentData& alignment, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A read of n bytes sets aside n bytes first: ask for no more than a plain file holds.
    const qint64 most = file.isSequential() ? kMaxFileBytes : std::min(file.size(), kMaxFileBytes);
    // Text longer than the limit is cut off, not refused here; an object left without its closing
    // brace does not parse and so reads as empty.
    ReadAlignmentFileText(alignment, file.read(most));
    return true;
}

bool AlignmentUsable(const zvk::ir::AlignmentData& a)
{
    if (a.pointCount != 3 && a.pointCount != 4)
        return false;
    const double* m = a.transform;
    // Four points use the full 3 x 3 matrix; three use just its first two rows, so elements 6 to 8
    // may hold anything, even NaN.
    const int used = a.pointCount == 4 ? 9 : 6;
    for (int i = 0; i < used; ++i)
        if (!std::isfinite(m[i]))
            return false;
    // With three points only the upper left 2 x 2 part decides, not the elements 2 and 5: rows (1,
    // 2, 0) and (2, 4, 0) give 1 * 4 - 2 * 2 = 0 and are refused.
    const double det = a.pointCount == 4
        ? m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6])
        : m[0] * m[4] - m[1] * m[3];
    // Finite elements can still overflow in the products, 1e200 * 1e200 for one, hence the second
    // finiteness test. The limit is absolute, not relative to the elements' size: a diagonal of
    // 1e-7 and 1e-7 gives about 1e-14 and is refused.
    return std::isfinite(det) && std::abs(det) > 1e-12;
}

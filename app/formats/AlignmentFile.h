#pragma once
/// \file
/// The alignment file "-align.json" beside a recording: the four members "irPoints",
/// "numPoints", "transformMatrix" and "visiblePoints" of one JSON object in Qt's indented
/// form.

#include <QByteArray>
#include <QString>

#include "zvk/imaging/FusionRenderer.h"

/// The file's text for `alignment`, as `SaveAlignmentFile` writes it. Any thread.
QByteArray AlignmentFileText(const zvk::ir::AlignmentData& alignment);

/// Reads a file's `text` into `alignment` as `LoadAlignmentFile` reads the file (text that
/// is not a JSON object reads as an empty object). Any thread.
void ReadAlignmentFileText(zvk::ir::AlignmentData& alignment, const QByteArray& text);

/// Writes `alignment` to `path` (every point and all nine matrix elements, whatever the
/// count; a non-finite number as null). The new file replaces an earlier one only once it
/// is complete; false, with the earlier file untouched and a line in the process log, when
/// it cannot be written. Any thread.
bool SaveAlignmentFile(const zvk::ir::AlignmentData& alignment, const QString& path);

/// Reads the file at `path` into `alignment`: the count is always assigned (0 unless an
/// integral number that fits in 32 bits), the first up to four points of each list and the
/// first up to nine matrix numbers replace the record's (0 for a member that is not a
/// number), the rest keep their values. A file that is not a JSON object reads as an empty
/// object. False, with the record unchanged, only when the file cannot be opened. Reads at
/// most a bounded size. Any thread.
bool LoadAlignmentFile(zvk::ir::AlignmentData& alignment, const QString& path);

/// Whether `alignment` may be handed to the renderer: 3 or 4 points and a transform whose
/// used part is finite and invertible.
bool AlignmentUsable(const zvk::ir::AlignmentData& alignment);

#pragma once
/// \file
/// What the plots' CSV files share: the path a save names, the unit token of a document's
/// unit, the header's separators, and the write that replaces a file only once the new one
/// is complete. GUI thread.

#include <QString>

#include <string>

class DocumentModel;

namespace plotcsv {

/// `fname` read as a URL gives its local path, or `fname` itself; ".csv" is appended unless
/// the path ends with it in any letter case.
QString SavePath(const QString& fname);

/// The unit token of the document's unit: "counts", "radiance", "objsignal", or the
/// temperature scale's letter; empty for any other unit and without a document.
std::string UnitToken(DocumentModel* doc);

/// Whether `text` holds one of the header's separators (":", "|", ","), which the header
/// quotes so that its names can be split again.
bool NeedsQuotes(const std::string& text);

/// Writes `text` into a temporary file beside `path` that replaces it once complete (a
/// device is written directly). False, leaving any old file as it was, when the file cannot
/// be opened or written; the failure is logged with `what` ("the line profiles" ...).
bool WriteFile(const QString& path, const std::string& text, const char* what);

}  // namespace plotcsv

#pragma once
/// \file
/// `WorkspaceFileReader`: reads a workspace file into plain records in one pass, creating
/// nothing, so that opening a workspace can build from them and tests and the fuzz target
/// can read files without a window.

#include "WorkspaceRecords.h"

#include <QString>

class QIODevice;

/// Reads workspace XML. Elements are walked from start element to start element; each
/// level ends at a token bearing its own name, unknown elements are walked into, texts that
/// are no numbers read as 0 and an XML error ends the reading with what was read before it
/// kept (and the content marked damaged). Any bytes are safe input. Any thread.
class WorkspaceFileReader {
public:
    /// The content of the file `device` holds. Stored recording paths are resolved against
    /// the folder of `workspaceUrl`; `firstTabIndex` is the position the file's first tab
    /// will take in the root object's tab list.
    static WorkspaceFileContent read(QIODevice* device, const QString& workspaceUrl, int firstTabIndex);
    /// Whether reading the file gives at least one tab.
    static bool hasAtLeastOneTab(QIODevice* device);
};

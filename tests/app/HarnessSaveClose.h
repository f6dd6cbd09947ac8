// What the save-and-close modes do with recordings, for the modes that close and reopen one
// as a user does.
#pragma once

#include <QString>
#include <QStringList>

class Backend;
class DocumentModel;
class QQuickWindow;

namespace harness {

/// Opens the recording as File > Open does; with tabs open it is placed with the frame
/// overlay's button `placement` on the selected tab. The document once its view is loaded,
/// with its controls enabled and playback stopped, or null.
DocumentModel* openRecording(QQuickWindow* window, Backend* backend, const QString& path, const QString& placement);

/// Closes the recording named `name` with the open-files popup's "Close" of its entry, or
/// with "Close All Files" when `all`, and waits for its document to go. With `listed`, the
/// close first asks "Save Settings?" over those recordings, answered with the button
/// `answerButton`.
void closeThroughOpenFiles(QQuickWindow* window, Backend* backend, const QString& name, bool all,
    const QStringList& listed = {}, const QString& answerButton = {});

/// What xmllint's XPath `expression` gives over the file, trimmed.
QString xpath(const QString& file, const QString& expression);

/// Closes the first tab, which shows no changed recording: no question is asked.
void closeQuietTab(QQuickWindow* window, Backend* backend);

} // namespace harness

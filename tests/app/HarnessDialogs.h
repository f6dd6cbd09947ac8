// The harness's hands on the program's dialogs: the file dialog (a Qt Widgets window of its
// own) and Qt Quick's colour dialog, gone through as a user would.
#pragma once

#include <QString>

class Module;
class QFileDialog;
class QQuickItem;
class QQuickWindow;

namespace harness {

/// The shown file dialog, waited for up to `timeoutMs`; null when none shows.
QFileDialog* shownFileDialog(int timeoutMs = 5000);

/// Types `name` into the shown file dialog's name field and clicks its accept button, which
/// must read `acceptText` ("Save", "Open"). False (the failure checked) when no dialog shows,
/// the button reads otherwise or is disabled, or the dialog stays open.
bool acceptFileDialog(const QString& name, const QString& acceptText);

/// Clicks the module's export button and then the export popup's `action` ("exportCsv",
/// "exportPng"), and goes through the file dialog that opens with `name`.
bool exportThroughDialog(QQuickWindow* window, QQuickItem* view, const QString& action, const QString& name);

/// Waits for the module's message to begin with `start` and then for its overlay, which
/// takes the module's clicks while it shows, to go; false when either never happens.
bool messageShownAndGone(Module* module, const QString& start);

/// Types `hex` (#rrggbb) into the shown Qt Quick colour dialog's field and presses its OK.
bool acceptColorDialog(QQuickWindow* window, const QString& hex);

/// In the shown Qt Quick file dialog: `folder` typed into its location field, then with
/// `save` the new file name `name` typed, else its entry `name` clicked, and the dialog
/// accepted with a click. False (the failure checked) when any of that does not happen.
bool throughQuickFileDialog(QQuickWindow* window, bool save, const QString& name, const QString& folder);

} // namespace harness

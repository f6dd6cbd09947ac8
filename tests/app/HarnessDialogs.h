// The harness's hands on the program's dialogs: the file dialog (a Qt Widgets window of its
// own) and Qt Quick's colour dialog, gone through as a user would.
#pragma once

#include <QString>
#include <QStringList>

class Backend;
class DocumentModel;
class Module;
class QImage;
class QFileDialog;
class QQuickItem;
class QQuickWindow;

namespace harness {

/// The main menu's `entry` chosen and `path` typed into the file dialog it opens, as a user
/// does; false when no dialog shows or the path is not taken.
bool throughMenuDialog(QQuickWindow* window, const QString& entry, const QString& path);

/// The shown file dialog, waited for up to `timeoutMs`; null when none shows.
QFileDialog* shownFileDialog(int timeoutMs = 5000);

/// Types `name` into the shown file dialog's name field and clicks its accept button, which
/// must read `acceptText` ("Save", "Open"). False (the failure checked) when no dialog shows,
/// the button reads otherwise or is disabled, or the dialog stays open. With `startsIn`, the
/// dialog must come up showing that folder.
bool acceptFileDialog(const QString& name, const QString& acceptText, const QString& startsIn = QString());

/// Clicks the module's export button and then the export popup's `action` ("exportCsv",
/// "exportPng"), and goes through the file dialog that opens with `name` (`startsIn` as above).
bool exportThroughDialog(QQuickWindow* window, QQuickItem* view, const QString& action, const QString& name,
    const QString& startsIn = QString());

/// The plot module's CSV and PNG exports given names typed with a folder below the folder
/// shown: in `shown` (where the first dialog must start) "typed/<stem>.csv", then, in the
/// dialog that must start in that file's folder, "deeper/<stem>.png"; each written where
/// typed and reported so, and the next dialog starting in the PNG's folder. The folders a
/// folder shown twice would give exist, so that a file or a start folder there shows. The
/// CSV's and the PNG's paths.
QStringList exportWithTypedFolders(QQuickWindow* window, QQuickItem* view, Module* module, const QString& shown,
    const QString& stem);

/// The plot module's CSV and then PNG export given "<stem>/deeper/<stem>.<ext>" typed below the
/// folder its dialog starts in (`shown` for the CSV, the CSV's folder for the PNG), and each
/// opened again: it must start in that file's folder, propose the file's own name and, accepted
/// as proposed, write the file there again with the module's report and no message. The PNG's
/// dialog opened a third time at 624 x 412 must read the size, type and date of what it lists
/// whole. The CSV's and the PNG's paths.
QStringList exportProposalsAgain(QQuickWindow* window, QQuickItem* view, Module* module, const QString& shown,
    const QString& stem);

/// Waits for the module's message to begin with `start` and then for its overlay, which
/// takes the module's clicks while it shows, to go; false when either never happens.
bool messageShownAndGone(Module* module, const QString& start);

/// Types `hex` (#rrggbb) into the shown Qt Quick colour dialog's field and presses its OK.
bool acceptColorDialog(QQuickWindow* window, const QString& hex);

/// In the shown Qt Quick file dialog: `folder` typed into its location field, then with
/// `save` the new file name `name` typed, else its entry `name` clicked, and the dialog
/// accepted with a click. False (the failure checked) when any of that does not happen.
bool throughQuickFileDialog(QQuickWindow* window, bool save, const QString& name, const QString& folder);
/// The main menu's `entry` (its object name) and then its file dialog through
/// `throughQuickFileDialog`; opening, a question to save changes is answered "Don't Save".
bool workspaceThroughMenu(QQuickWindow* window, const QString& entry, bool save, const QString& name,
    const QString& folder);
/// In the shown Qt Quick file or folder dialog, taken to `folder` through its location field
/// unless it shows it already, once the entry `listed` is listed: no entry may be highlighted,
/// and a folder dialog must select the folder shown with Open on, an open dialog nothing with
/// Open off. `what` names the dialog in the checks. False when no dialog shows or it cannot go
/// to the folder.
bool checkNothingPicked(QQuickWindow* window, const QString& folder, const QString& listed, const QString& what);
/// In the shown folder dialog: `checkNothingPicked` in `folder`, whose sub-folder `pick` it
/// lists; with `pickThenDrop` that entry clicked (highlighted and selected), then the list's
/// empty space below its entries, which must take the pick off again; then Open clicked, which
/// must close the dialog.
bool openFolderShown(QQuickWindow* window, const QString& folder, const QString& pick, bool pickThenDrop);
/// Every save dialog of the sample's view, the ROI tool bar, the settings dialog and the main
/// menu, shown a folder of `home` and given a whole path typed into its name field: an
/// absolute one into another folder, one through folders below the one shown, and in two of
/// them one from "~". Each file must land where typed, read back by `script`, and nothing of
/// its name in the folder shown (paths_*.png in `folder`).
void checkTypedSavePaths(QQuickWindow* window, Backend* backend, DocumentModel* document, const QString& script,
    const QString& home, const QString& folder);

/// The contrast (WCAG's ratio of relative luminances, 1 to 21) between the colour of the text
/// item `item` and its ground, the colour most of its area shows in `image`, a grab of the
/// window it is shown in: text that can be read stands out by 3 or more, light grey on white
/// by about 1.3.
double textContrast(const QImage& image, QQuickItem* item);

/// Checks that each of `texts` is shown in the window (visible, opaque) and that every item
/// showing it stands out from its ground by `textContrast` 3 or more, in one grab of the
/// window, which is saved to `shot`. `where` names the place in the checks' messages.
void checkReadable(QQuickWindow* window, const QString& where, const QStringList& texts, const QString& shot);

/// On a temperature recording's first imagery view: the scales the units popup lists (°F, K
/// and °R) and, with no isotherm, the isotherms popup's "No Isotherms Available", each
/// checked with `checkReadable`; both popups closed again by clicks outside them.
void checkPopupListsReadable(QQuickWindow* window, const QString& folder);

} // namespace harness

// The dialog keys modes' rows: a file, folder or colour dialog opened by its controls over the
// window or dialog it belongs to, and Escape pressed in it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QQuickWindow;

namespace harness {

/// One file, folder or colour dialog: the controls up to it, whether it is a Qt Widgets one,
/// the dialog beneath that must stay (empty: none) and the mark that the window or that
/// dialog must keep.
struct SDialogEscape {
    QString name;
    std::function<bool()> open;
    bool widgets = false;
    QString beneath = QString();
    std::function<bool()> kept = {};
    // How the dialog beneath is closed afterwards (its Cancel); Escape when empty.
    QStringList dismiss = {};
};

/// Escape pressed in the shown Qt Quick file, folder or colour dialog, waited for up to 10 s,
/// which must close (checked under `name`); one that stays is closed by its Cancel. True when
/// Escape closed it.
bool escapeQuickDialog(QQuickWindow* window, const QString& name);
/// Opens the row's dialog in `window` and presses Escape where the user's keyboard is: the
/// dialog alone must close, as its Cancel does, and `window` and the dialog beneath stay open
/// with the row's mark. What the row opened is closed afterwards.
void runDialogEscape(QQuickWindow* window, const SDialogEscape& row);

} // namespace harness

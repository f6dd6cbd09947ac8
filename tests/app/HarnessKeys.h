// The keys modes' hands on the program's popups and dialogs, found by their object names.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QQuickWindow;

namespace harness {

/// The popup or dialog named `name` in the window, module views' popups included; null when
/// there is none.
QObject* namedPopup(QQuickWindow* window, const QString& name);
/// Whether the popup is there and has finished opening.
bool isOpen(QObject* popup);
/// Whether the popup is missing or hidden.
bool isGone(QObject* popup);
/// Waits for the popup named `name` to be open, or gone; false when it is not in time.
bool waitOpen(QQuickWindow* window, const QString& name, int timeoutMs = 5000);
bool waitGone(QQuickWindow* window, const QString& name, int timeoutMs = 3000);
/// The object names of the menu's entries that show the style's check mark (checked, their
/// indicator shown and reading a mark), in the menu's order.
QStringList markedEntries(QObject* menu);
/// Clicks each control named (or reading) in turn, each once it shows and is enabled.
bool clickPath(QQuickWindow* window, const QStringList& names);
/// The pointer moved onto an empty part of the tab bar the popup does not cover, and a click there.
void pressOutside(QQuickWindow* window, QObject* popup);
/// Types the ASCII text into whatever has the keyboard in the window.
void typeAscii(QQuickWindow* window, const QString& text);
/// Escape pressed, up to four times, while the window still lists a shown popup.
void closeLeftovers(QQuickWindow* window);
/// The visible text field named `name` clicked and given `text` over what it held; true when
/// it reads `text` then.
bool typeInto(QQuickWindow* window, const QString& name, const QString& text);
/// Whether the visible text field named `name` reads `text` when called.
std::function<bool()> fieldReads(QQuickWindow* window, const QString& name, const QString& text);

} // namespace harness

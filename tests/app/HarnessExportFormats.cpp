// Mode "exportformats": the sample paused at its first frame, its export dialog opened from
// the imagery view's Export button in one mode and then the other, as a user switches, and
// left with Cancel each time. "JPEG (Radiometric)" is chosen in Current Image and
// "Portable Network Graphic (PNG)" in Multiple Images (which does not offer the radiometric
// JPEG and first shows its own replacement); each mode, opened again after the other one and
// after a Cancel in itself, shows the format chosen in it. Then each exports: the current
// image into a path typed into the file dialog, checked byte by byte to carry the radiometric
// segments, and a series named in the dialog's field, which PIL reads as PNG files. Last,
// Current Image keeps its top-left corner as other formats make it shorter and taller, and,
// opened again after a 32-bit TIFF's export, opens at that corner and keeps it; after the
// window took another size, each mode opened on a short format keeps its corner through
// every format it offers; the chosen button of its "View:" pair is drawn with the accent mark;
// and Open File..., opened after an export into another folder, selects no missing file.
#include "HarnessHand.h"
#include "HarnessKeys.h"
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

namespace harness {

namespace {

const QString kRadiometric = QStringLiteral("JPEG (Radiometric)");
const QString kPng = QStringLiteral("Portable Network Graphic (PNG)");

// The export dialog opened through the Export button's entry `entry`, once open; null when it
// does not open.
QObject* openExportDialog(QQuickWindow* window, QQuickItem* moduleView, const QString& entry)
{
    check(clickItem(window, findNamed(moduleView, QStringLiteral("exportButton"))), "the view's Export button is clicked");
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = visibleItem(windowRoot(window), entry)) != nullptr; }, 10000);
    settle(300);
    check(clickItem(window, item), entry + " is chosen");
    QObject* dialog = openedPopup(moduleView, QStringLiteral("exportDialogLoader"));
    check(dialog != nullptr, entry + ": the export dialog opens");
    return dialog;
}

QQuickItem* inDialog(QObject* dialog, const QString& name)
{
    auto* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    return content ? findNamed(content, name) : nullptr;
}

QQuickItem* inFooter(QObject* dialog, const QString& name)
{
    auto* footer = dialog ? dialog->property("footer").value<QQuickItem*>() : nullptr;
    return footer ? findNamed(footer, name) : nullptr;
}

// What the dialog's format choice shows.
QString shownFormat(QObject* dialog)
{
    QQuickItem* combo = inDialog(dialog, QStringLiteral("formatChoice"));
    return combo ? combo->property("currentText").toString() : QStringLiteral("(no format choice)");
}

void cancel(QQuickWindow* window, QObject* dialog, const QString& what)
{
    check(clickItem(window, inFooter(dialog, QStringLiteral("cancelButton"))), what + ": Cancel is clicked");
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 10000), what + ": the dialog closes");
    settle(300);
}

// Opens the dialog in `entry`'s mode, checks the format it shows and, with `choose`, picks
// that format from its list; left open.
QObject* openShowing(QQuickWindow* window, QQuickItem* moduleView, const QString& entry, const QString& title,
    const QString& expected, const QString& when, const QString& choose = QString())
{
    QObject* dialog = openExportDialog(window, moduleView, entry);
    if (!dialog)
        return nullptr;
    check(dialog->property("title").toString() == title, when + ": the dialog reads " + title);
    check(shownFormat(dialog) == expected, when + ": it shows " + expected + ": " + shownFormat(dialog));
    if (!choose.isEmpty()) {
        check(chooseInCombo(window, inDialog(dialog, QStringLiteral("formatChoice")), choose)
                && waitUntil([&] { return shownFormat(dialog) == choose; }, 5000),
            when + ": " + choose + " is chosen: " + shownFormat(dialog));
    }
    return dialog;
}

// Python's answer on `arguments`: "ok" or what it found wrong.
QString python(const QString& code, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), code} + arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("python did not finish");
    return QString::fromUtf8(process.readAll()).trimmed();
}

// A JPEG whose segments, walked from its start, hold the radiometric APP1 pieces, which PIL
// opens as a JPEG.
const char* const kRadiometricCheck = R"(
import struct, sys
from PIL import Image
data = open(sys.argv[1], "rb").read()
pieces, pos = 0, 2
while data[:2] == b"\xff\xd8" and pos + 4 <= len(data) and data[pos] == 0xFF:
    marker = data[pos + 1]
    if marker == 0xFF:
        pos += 1
        continue
    if marker in (0xD9, 0xDA):
        break
    length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
    if marker == 0xE1 and data[pos + 4:pos + 9] == b"VYRA\0":
        pieces += 1
    pos += 2 + length
kind = Image.open(sys.argv[1]).format
print("ok" if pieces > 0 and kind == "JPEG" else "%s with %d radiometric segments" % (kind, pieces))
)";

// As many files named series_*.png as the recording has frames, each a PNG to PIL.
const char* const kSeriesCheck = R"(
import glob, sys
from PIL import Image
files = glob.glob(sys.argv[1] + "/series_*.png")
kinds = {Image.open(f).format for f in files}
print("ok" if len(files) == int(sys.argv[2]) and kinds == {"PNG"} else "%d files, %s" % (len(files), kinds))
)";

// A TIFF of 32-bit floating-point samples to PIL.
const char* const kFloatTiffCheck = R"(
import sys
from PIL import Image
image = Image.open(sys.argv[1])
print("ok" if image.format == "TIFF" and image.mode == "F" else "%s in mode %s" % (image.format, image.mode))
)";

// Export clicked in the open dialog: true once the document reports the run a success.
bool exportNow(QQuickWindow* window, DocumentModel* document, QObject* dialog, const QString& what)
{
    QSignalSpy done(document, &DocumentModel::exportDone);
    check(clickItem(window, inFooter(dialog, QStringLiteral("startExportButton"))), what + ": Export is clicked");
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 10000), what + ": the dialog closes");
    const bool ended = waitUntil([&] { return done.count() == 1; }, 180000);
    const bool success = ended && done[0][0].toBool();
    check(success, what + ": the export is reported complete: " + (ended ? done[0][1].toString() : QString()));
    return success;
}

// `path` typed into the file dialog of the open Current Image, and exported there: Python's
// `script` reads the file and answers "ok".
void exportCurrentInto(QQuickWindow* window, DocumentModel* document, QObject* dialog, const QString& path,
    const char* script, const QString& what, const QString& expected)
{
    check(clickItem(window, inDialog(dialog, QStringLiteral("chooseFileButton")))
            && waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000)
            && typeIntoQuickFileDialog(window, path),
        what + ": the path is typed into the file dialog: " + path);
    if (exportNow(window, document, dialog, what)) {
        const QString read = python(script, {path});
        check(read == QStringLiteral("ok"), expected + ": " + read);
    }
}

// The dialog's own item (its frame) in the scene.
QRectF dialogFrame(QObject* dialog)
{
    auto* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
    return sceneRect(content ? content->parentItem() : nullptr);
}

// Each of `formats` chosen in the open dialog in turn: the dialog grows or shrinks with it and
// keeps its top-left corner at `corner`, so that the next click lands where the user aims.
void checkHoldsCorner(QQuickWindow* window, QObject* dialog, const QStringList& formats, QPointF corner,
    const QString& when)
{
    for (const QString& format : formats) {
        const double height = dialogFrame(dialog).height();
        check(chooseInCombo(window, inDialog(dialog, QStringLiteral("formatChoice")), format)
                && waitUntil([&] { return shownFormat(dialog) == format; }, 5000),
            when + ": " + format + " is chosen: " + shownFormat(dialog));
        // Laid out again with the format's options.
        waitUntil([&] { return dialogFrame(dialog).height() != height; }, 2000);
        waitForFrame(window, 5000);
        const QRectF now = dialogFrame(dialog);
        check(now.height() != height, QString("%1: with %2 the dialog is %3 high, not %4").arg(when, format).arg(now.height()).arg(height));
        check(now.topLeft() == corner, QString("%1: and keeps its top-left corner at (%2, %3): (%4, %5)")
                                           .arg(when).arg(corner.x()).arg(corner.y()).arg(now.x()).arg(now.y()));
    }
}

// Current Image opened once more and given formats with fewer and with other options than the
// one it shows; left with Cancel on the format it opened with.
void checkCornerKept(QQuickWindow* window, QQuickItem* moduleView)
{
    QObject* dialog = openExportDialog(window, moduleView, QStringLiteral("exportCurrentImageButton"));
    if (!dialog)
        return;
    // The dialog takes its corner once it has been drawn whole.
    waitForFrame(window, 5000);
    const QString shown = shownFormat(dialog);
    checkHoldsCorner(window, dialog, {QStringLiteral("Comma Separated Value (CSV)"), QStringLiteral("TIFF (16-bit scaled)"), shown},
        dialogFrame(dialog).topLeft(), "Current Image");
    cancel(window, dialog, "Current Image after its formats");
}

// A 32-bit TIFF, whose few options make the dialog short, exported into a typed path, which PIL
// reads as a TIFF of floats; Current Image opened after the export opens at the corner it had
// and keeps it through formats that make it taller (centred for the TIFF, it would have no room
// below to grow inside the window) and shorter again.
void checkCornerOnReopen(QQuickWindow* window, DocumentModel* document, QQuickItem* moduleView, const QString& out)
{
    const QString tiff = QStringLiteral("TIFF (32-bit floating point)");
    QObject* dialog = openShowing(window, moduleView, QStringLiteral("exportCurrentImageButton"),
        QStringLiteral("Export Current Image"), kRadiometric, "Current Image for a TIFF", tiff);
    if (!dialog)
        return;
    waitForFrame(window, 5000);
    const QPointF corner = dialogFrame(dialog).topLeft();
    exportCurrentInto(window, document, dialog, out + QStringLiteral("/current.tif"), kFloatTiffCheck,
        "the 32-bit TIFF", "the file is a TIFF of floats");

    dialog = openShowing(window, moduleView, QStringLiteral("exportCurrentImageButton"), QStringLiteral("Export Current Image"),
        tiff, "Current Image after the TIFF");
    if (!dialog)
        return;
    waitForFrame(window, 5000);
    const QRectF opened = dialogFrame(dialog);
    check(opened.topLeft() == corner, QString("Current Image after the TIFF opens at its corner (%1, %2): (%3, %4)")
                                          .arg(corner.x()).arg(corner.y()).arg(opened.x()).arg(opened.y()));
    checkHoldsCorner(window, dialog, {kRadiometric, QStringLiteral("TIFF"), QStringLiteral("Comma Separated Value (CSV)")},
        opened.topLeft(), "Current Image after the TIFF");
    cancel(window, dialog, "Current Image after the TIFF");
}

// Each format the open dialog offers chosen in turn, and the one it opened with again: the
// dialog keeps the top-left corner it opened at, whole inside the window, so that no choice
// made in it moves the row the pointer is on.
void checkCornerThroughEveryFormat(QQuickWindow* window, QObject* dialog, const QString& when)
{
    waitForFrame(window, 5000);
    const QPointF corner = dialogFrame(dialog).topLeft();
    QQuickItem* choice = inDialog(dialog, QStringLiteral("formatChoice"));
    QStringList formats = choice ? choice->property("model").toStringList() : QStringList();
    check(formats.size() > 1, when + ": offers formats: " + formats.join(", "));
    formats.append(shownFormat(dialog));
    const QRectF inside(0, 0, window->width(), window->height());
    for (const QString& format : formats) {
        check(chooseInCombo(window, choice, format) && waitUntil([&] { return shownFormat(dialog) == format; }, 5000),
            when + ": " + format + " is chosen: " + shownFormat(dialog));
        // Laid out with the format's options, then drawn.
        waitForFrame(window, 5000);
        waitForFrame(window, 5000);
        const QRectF now = dialogFrame(dialog);
        check(now.topLeft() == corner, QString("%1: with %2 the dialog keeps its top-left corner at (%3, %4): (%5, %6)")
                                           .arg(when, format).arg(corner.x()).arg(corner.y()).arg(now.x()).arg(now.y()));
        check(inside.contains(now), QString("%1: with %2 the dialog lies inside the window: %3").arg(when, format, rectText(now)));
    }
}

// Opens the dialog in `entry`'s mode, chooses `format` and leaves it with Cancel.
void leaveOn(QQuickWindow* window, QQuickItem* moduleView, const QString& entry, const QString& format)
{
    QObject* dialog = openExportDialog(window, moduleView, entry);
    check(dialog && chooseInCombo(window, inDialog(dialog, QStringLiteral("formatChoice")), format)
            && waitUntil([&] { return shownFormat(dialog) == format; }, 5000),
        entry + " is left on " + format + ": " + shownFormat(dialog));
    if (dialog)
        cancel(window, dialog, entry + " on " + format);
}

// At 1600 x 1000, Current Image left on CSV and Multiple Images on TIFF, whose few options make
// the dialog short; then at 1200 x 800 each opens centred for its short format and keeps its
// corner through every format it offers, though the tallest would not fit below a corner
// centred for the short one.
void checkCornerAfterResize(QQuickWindow* window, QQuickItem* moduleView)
{
    const QString csv = QStringLiteral("Comma Separated Value (CSV)");
    const QString tiff = QStringLiteral("TIFF");
    window->resize(1600, 1000);
    check(waitUntil([&] { return window->width() == 1600 && window->height() == 1000; }, 5000),
        "the window takes 1600 x 1000");
    settle(300);
    leaveOn(window, moduleView, QStringLiteral("exportCurrentImageButton"), csv);
    leaveOn(window, moduleView, QStringLiteral("exportMultipleImagesButton"), tiff);
    takeSmallestSize(window);
    settle(300);
    const struct {
        QString entry, title, format, when;
    } modes[] = {
        {"exportCurrentImageButton", "Export Current Image", csv, "Current Image after the resize"},
        {"exportMultipleImagesButton", "Export Multiple Images", tiff, "Multiple Images after the resize"},
    };
    for (const auto& mode : modes) {
        QObject* dialog = openShowing(window, moduleView, mode.entry, mode.title, mode.format, mode.when);
        if (!dialog)
            continue;
        checkCornerThroughEveryFormat(window, dialog, mode.when);
        cancel(window, dialog, mode.when);
    }
}

// How far apart two colours are: the largest difference of a channel, of 255.
int colourDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The colour drawn at the middle of the radio button's indicator, in a grab of the window.
QColor indicatorMiddle(QQuickWindow* window, QQuickItem* button)
{
    auto* indicator = button ? button->property("indicator").value<QQuickItem*>() : nullptr;
    const QImage grab = window->grabWindow();
    const QPointF middle = sceneRect(indicator).center() * grab.devicePixelRatio();
    return indicator && grab.valid(middle.toPoint()) ? grab.pixelColor(middle.toPoint()) : QColor();
}

// Current Image's "View:" pair on a rendered format: the chosen button is drawn with a mark in
// the accent colour at its middle and the other without, before and after a click on the other
// (with a hand's few pixels between press and release), which is then chosen back.
void checkRadioMark(QQuickWindow* window, QQuickItem* moduleView, const QString& folder)
{
    QObject* dialog = openExportDialog(window, moduleView, QStringLiteral("exportCurrentImageButton"));
    const QString jpeg = QStringLiteral("JPEG");
    check(dialog && chooseInCombo(window, inDialog(dialog, QStringLiteral("formatChoice")), jpeg)
            && waitUntil([&] { return shownFormat(dialog) == jpeg; }, 5000),
        "Current Image shows " + jpeg + ": " + shownFormat(dialog));
    if (!dialog)
        return;
    QQuickItem* original = inDialog(dialog, QStringLiteral("originalSizeButton"));
    QQuickItem* zoomed = inDialog(dialog, QStringLiteral("currentZoomButton"));
    check(original && zoomed && original->isVisible(), "the View pair shows");
    if (!original || !zoomed) {
        cancel(window, dialog, "Current Image without its View pair");
        return;
    }
    const QColor accent(QStringLiteral("#18aae2"));
    const auto checkMarked = [&](QQuickItem* chosen, QQuickItem* other, const QString& when) {
        waitForFrame(window, 5000);
        const QColor on = indicatorMiddle(window, chosen), off = indicatorMiddle(window, other);
        check(chosen->property("checked").toBool() && !other->property("checked").toBool(),
            when + ": " + chosen->objectName() + " is the one chosen");
        check(colourDistance(on, accent) <= 24, QString("%1: the chosen %2 is marked in the accent at its middle: %3")
                                                    .arg(when, chosen->objectName(), on.name()));
        check(colourDistance(off, accent) >= 96, QString("%1: the other, %2, is not: %3")
                                                     .arg(when, other->objectName(), off.name()));
    };
    QQuickItem* chosen = original->property("checked").toBool() ? original : zoomed;
    QQuickItem* other = chosen == original ? zoomed : original;
    checkMarked(chosen, other, "as opened");
    window->grabWindow().save(folder + QStringLiteral("/exportformats_view_pair.png"));
    hand::click(window, sceneRect(other).center());
    check(waitUntil([&] { return other->property("checked").toBool(); }, 5000), other->objectName() + " is clicked");
    checkMarked(other, chosen, "after the click");
    hand::click(window, sceneRect(chosen).center());
    check(waitUntil([&] { return chosen->property("checked").toBool(); }, 5000),
        chosen->objectName() + " is chosen back");
    cancel(window, dialog, "Current Image after the View pair");
}

// Clicks the main header's "Open File..."; true once Qt's file dialog shows.
bool openFileDialog(QQuickWindow* window)
{
    return clickItem(window, visibleItem(window->contentItem(), QStringLiteral("openFileButton")))
           && waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000);
}

// The sample picked once more in "Open File..." (the program says it is open already), the
// current image exported into a folder of its own, and "Open File..." opened again in that
// folder, where no file has the sample's name: it selects nothing there, and QML says nothing
// (Qt warned of a selected file that does not exist).
void checkOpenAfterExport(QQuickWindow* window, DocumentModel* document, QQuickItem* moduleView, const QString& out)
{
    const QUrl opened(document->filePlayer()->filename());
    const QString sample = opened.isLocalFile() ? opened.toLocalFile() : opened.toString();
    check(openFileDialog(window), "Open File... shows its dialog");
    check(typeIntoQuickFileDialog(window, sample), "the sample is picked in Open File...: " + sample);
    check(answerIfAsked(window, QStringLiteral("OK"), 10000), "the program says the sample is open already");
    const QString elsewhere = out + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    QObject* dialog = openShowing(window, moduleView, QStringLiteral("exportCurrentImageButton"),
        QStringLiteral("Export Current Image"), QStringLiteral("JPEG"), "Current Image before Open File...", kRadiometric);
    if (!dialog)
        return;
    exportCurrentInto(window, document, dialog, elsewhere + QStringLiteral("/current.jpg"), kRadiometricCheck,
        "Current Image into another folder", "the file is a radiometric JPEG");
    checkNoQmlWarnings("before Open File... after the export");
    check(openFileDialog(window), "Open File... shows its dialog after the export");
    QObject* shown = shownQuickDialog(window);
    const QUrl selected = shown ? shown->property("selectedFile").toUrl() : QUrl();
    check(selected.isEmpty() || QFileInfo::exists(selected.toLocalFile()),
        "Open File... selects no file that does not exist: " + selected.toString());
    checkNoQmlWarnings("when Open File... opens after the export into another folder");
    auto* footer = shown ? shown->property("footer").value<QQuickItem*>() : nullptr;
    check(clickItem(window, visibleItem(footer, QStringLiteral("Cancel")))
            && waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 10000),
        "Open File... is cancelled");
}

} // namespace

void driveExportFormats(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    const QString current = QStringLiteral("exportCurrentImageButton");
    const QString multiple = QStringLiteral("exportMultipleImagesButton");
    const QString currentTitle = QStringLiteral("Export Current Image");
    const QString multipleTitle = QStringLiteral("Export Multiple Images");
    const auto quit = [] { QCoreApplication::quit(); };

    QObject* dialog = openShowing(window, moduleView, current, currentTitle, kRadiometric, "Current Image", kRadiometric);
    if (!dialog)
        return quit();
    cancel(window, dialog, "Current Image");
    // Multiple Images offers no radiometric JPEG: it shows its own replacement first.
    dialog = openShowing(window, moduleView, multiple, multipleTitle, QStringLiteral("JPEG"), "Multiple Images", kPng);
    if (!dialog)
        return quit();
    window->grabWindow().save(folder + QStringLiteral("/exportformats_multiple.png"));
    cancel(window, dialog, "Multiple Images");
    dialog = openShowing(window, moduleView, current, currentTitle, kRadiometric, "Current Image after Multiple Images");
    if (!dialog)
        return quit();
    cancel(window, dialog, "Current Image after Multiple Images");
    dialog = openShowing(window, moduleView, current, currentTitle, kRadiometric, "Current Image after its Cancel");
    if (!dialog)
        return quit();
    window->grabWindow().save(folder + QStringLiteral("/exportformats_current.png"));

    const QString out = folder + QStringLiteral("/exportformats");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    exportCurrentInto(window, document, dialog, out + QStringLiteral("/current.jpg"), kRadiometricCheck,
        "Current Image", "the file is a radiometric JPEG");

    // The file dialog left its folder as the one used last, where the series goes.
    dialog = openShowing(window, moduleView, multiple, multipleTitle, kPng, "Multiple Images after Current Image");
    if (!dialog)
        return quit();
    QQuickItem* shownFolder = inDialog(dialog, QStringLiteral("outputDirLabel"));
    check(shownFolder && QDir::cleanPath(shownFolder->property("text").toString()) == out,
        "the series goes into " + out + ": " + (shownFolder ? shownFolder->property("text").toString() : QString()));
    check(typeInto(window, QStringLiteral("baseNameField"), QStringLiteral("series")), "the base name is typed");
    const uint32_t frames = document->filePlayer()->numFrames();
    if (exportNow(window, document, dialog, "Multiple Images")) {
        const QString read = python(kSeriesCheck, {out, QString::number(frames)});
        check(read == QStringLiteral("ok"), QString("PIL reads %1 PNG files: %2").arg(frames).arg(read));
    }
    checkCornerKept(window, moduleView);
    checkCornerOnReopen(window, document, moduleView, out);
    checkCornerAfterResize(window, moduleView);
    checkRadioMark(window, moduleView, folder);
    checkOpenAfterExport(window, document, moduleView, out);
    quit();
}

} // namespace harness

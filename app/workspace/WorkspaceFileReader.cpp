/*
 * Turns the XML of a workspace file into plain records in a single forward pass, without making
 * tabs or documents. `Reader::run` checks the root and hands each section to a method that is
 * entered on the section's start tag and leaves the reader at its end. The methods share one
 * stream and fill `m_content`, so each must consume no more than its own level. An XML error makes
 * `atEnd` true, which ends the nested loops; what was read by then is kept and `run` marks the
 * content as damaged. Several fields depend on an element that must come earlier in the file.
 */
#include "WorkspaceFileReader.h"

#include "WorkspacePaths.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace {

// Names compare case-sensitively, whatever the kind of token.
bool named(const QXmlStreamReader& xml, QLatin1StringView name)
{
    return xml.name() == name;
}

/// Steps to the next start element of a level that ends at the token named `end` (or at the
/// end of the input): false once the level is over.
bool nextChild(QXmlStreamReader& xml, QLatin1StringView end)
{
    // The result is ignored because it is also false at a child's end tag, which does not end this
    // level. An unknown element is not skipped: the next call steps into it, and its children are
    // tested as if they belonged to this level.
    xml.readNextStartElement();
    return !xml.atEnd() && !named(xml, end);
}

/// A child start element named `name`; end elements are only walked past.
bool at(const QXmlStreamReader& xml, QLatin1StringView name)
{
    // The token kind matters here: after a field's text has been read the reader stands on an end
    // tag of the same name, which must not match again.
    return xml.isStartElement() && named(xml, name);
}

// Must be called on a start tag and leaves the reader on the matching end tag. A child element
// inside the text is an error to QXmlStreamReader and so ends the whole read.
QString text(QXmlStreamReader& xml)
{
    return xml.readElementText();
}
int signedValue(QXmlStreamReader& xml)
{
    // Text that is no number, or one out of range, gives 0.
    return text(xml).toInt();
}
unsigned unsignedValue(QXmlStreamReader& xml)
{
    // A negative number is not a valid unsigned one and gives 0, so "-1" reads as 0.
    return text(xml).toUInt();
}
double doubleValue(QXmlStreamReader& xml)
{
    bool ok = false;
    const double value = text(xml).toDouble(&ok);
    return ok ? value : 0.0;
}
bool boolValue(QXmlStreamReader& xml)
{
    // Just the number 1 is true: "2" and "true" both give false.
    return signedValue(xml) == 1;
}
bool nonZero(QXmlStreamReader& xml)
{
    // Differs from `boolValue` for numbers above 1: "2" is true here.
    return unsignedValue(xml) != 0;
}

// An unknown word leaves `type` as it was, so the caller's default stands.
void readSourceType(QXmlStreamReader& xml, int& type)
{
    const QString value = text(xml);
    if (value == QLatin1String("file"))
        type = SOURCE_FILE;
    else if (value == QLatin1String("livecamera"))
        type = SOURCE_CAMERA;
}

/// The fields both plots' ROI items have; false when the element is none of them.
template <typename Item>
bool readRoiItemField(QXmlStreamReader& xml, Item& item)
{
    // A match also consumes the element. On false the reader has not moved, so the caller can go
    // on to test its own fields on the same token.
    if (at(xml, QLatin1String("index")))
        item.roiIndex = signedValue(xml);
    else if (at(xml, QLatin1String("visible")))
        item.visible = boolValue(xml);
    else if (at(xml, QLatin1String("axis")))
        item.axis = signedValue(xml);
    else
        return false;
    return true;
}

// Serves a single read: `run` moves the content out, and the stream cannot be wound back. The
// device is used but not owned, and must stay open until `run` returns.
class Reader {
public:
    Reader(QIODevice* device, const QString& url, int firstTabIndex)
        : m_xml(device), m_url(url), m_firstTabIndex(firstTabIndex)
    {
    }

    WorkspaceFileContent run();

private:
    // Stored paths may be relative to the workspace file, so its URL is the base.
    QString resolved(const QString& stored) const { return workspacepaths::makeAbsoluteIfNotAlready(m_url, stored); }

    void readTabs();
    void readDimensions();
    void readTab();
    void readFrame(WorkspaceFrameRecord& frame);
    void readModule(WorkspaceFrameRecord& frame, int position);
    void readImageryDetails(const ModulePlace& place, const QString& name, const QString& defaultName);
    void readSpatialCal(SpatialCalMetadata& cal);
    void readAnalysisDetails(int kind, const ModulePlace& place, const QString& name, const QString& defaultName);
    void readData(int kind, AnalysisModuleWorkspaceMetadata& record);
    void readConfig(int kind, AnalysisModuleWorkspaceMetadata& record);
    DataSourceMetadata readDocument(int kind);
    DeltaMetadata readDelta();
    void readSuffixes();
    void readFunctions();

    QXmlStreamReader m_xml;
    QString m_url;
    int m_firstTabIndex;
    WorkspaceFileContent m_content;
};

WorkspaceFileContent Reader::run()
{
    // Input without any start element does not enter this branch; it shows up as a stream error
    // further down.
    if (m_xml.readNextStartElement() && !named(m_xml, QLatin1String("workspace"))) {
        // Another program's XML: nothing of it is taken for tabs or recordings.
        m_content.damaged = true;
        m_content.problems.append(QStringLiteral("The file is not a workspace file: its root element is \"%1\".")
                                      .arg(m_xml.name().toString()));
        return std::move(m_content);
    }
    if (!m_xml.atEnd()) {
        m_xml.readNextStartElement();
        // The loop ends at the root's end tag, so nothing after it is read. An empty `workspace`
        // element gives empty content that is not marked as damaged.
        while (!m_xml.atEnd() && !named(m_xml, QLatin1String("workspace"))) {
            if (at(m_xml, QLatin1String("tabs")))
                readTabs();
            if (at(m_xml, QLatin1String("lastusedsuffixes")))
                readSuffixes();
            else if (at(m_xml, QLatin1String("functions")))
                readFunctions();
            m_xml.readNextStartElement();
        }
    }
    // Sections read before the error remain in the content, so a caller can find tabs and
    // `damaged` together.
    if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::NoError) {
        m_content.damaged = true;
        m_content.problems.append(QStringLiteral("The workspace file is damaged at line %1: %2.")
                                      .arg(m_xml.lineNumber())
                                      .arg(m_xml.errorString()));
    }
    return std::move(m_content);
}

void Reader::readTabs()
{
    while (nextChild(m_xml, QLatin1String("tabs"))) {
        if (at(m_xml, QLatin1String("dimensions")))
            readDimensions();
        else if (at(m_xml, QLatin1String("tab")))
            readTab();
    }
}

void Reader::readDimensions()
{
    // The defaults apply when the element is there but lacks a side: a width of 1000 alone gives
    // 1000 by 800. A side that is present but unreadable becomes 0, not the default.
    m_content.hasDimensions = true;
    m_content.width = 1200;
    m_content.height = 800;
    while (nextChild(m_xml, QLatin1String("dimensions"))) {
        if (at(m_xml, QLatin1String("width")))
            m_content.width = signedValue(m_xml);
        else if (at(m_xml, QLatin1String("height")))
            m_content.height = signedValue(m_xml);
        else if (at(m_xml, QLatin1String("ismaximized")))
            m_content.maximized = boolValue(m_xml);
        else if (at(m_xml, QLatin1String("isfullscreen")))
            m_content.fullScreen = boolValue(m_xml);
    }
}

void Reader::readTab()
{
    // Appended before its contents are read, because `readModule` works out the tab index from the
    // number of tabs so far.
    m_content.tabs.append(WorkspaceTabRecord());
    while (nextChild(m_xml, QLatin1String("tab"))) {
        WorkspaceTabRecord& tab = m_content.tabs.last();
        if (at(m_xml, QLatin1String("title"))) {
            tab.title = text(m_xml);
        } else if (at(m_xml, QLatin1String("layouttype"))) {
            tab.layoutType = signedValue(m_xml);
        } else if (at(m_xml, QLatin1String("frames"))) {
            m_xml.readNextStartElement();
            // Names of the enclosing levels end the walk as well as `frames` itself.
            while (!m_xml.atEnd()
                && !(named(m_xml, QLatin1String("frames")) || named(m_xml, QLatin1String("tab"))
                    || named(m_xml, QLatin1String("tabs")) || named(m_xml, QLatin1String("workspace")))) {
                if (at(m_xml, QLatin1String("frame"))) {
                    WorkspaceFrameRecord frame;
                    // Taken before `readFrame` moves the reader off the start tag. A missing
                    // attribute gives 0, so the first module is then the one to select.
                    const QXmlStreamAttributes attributes = m_xml.attributes();
                    frame.index = attributes.value(QLatin1String("index")).toInt();
                    frame.selectedModuleIndex = attributes.value(QLatin1String("selectedmoduleindex")).toInt();
                    readFrame(frame);
                    // Also reached when the input breaks off inside the frame, so the modules read
                    // up to there keep their frame.
                    m_content.tabs.last().frames.append(frame);
                }
                m_xml.readNextStartElement();
            }
        }
    }
}

void Reader::readFrame(WorkspaceFrameRecord& frame)
{
    while (nextChild(m_xml, QLatin1String("frame"))) {
        if (at(m_xml, QLatin1String("percentagelayoutwidth")))
            frame.percentageLayoutWidth = doubleValue(m_xml);
        else if (at(m_xml, QLatin1String("percentagelayoutheight")))
            frame.percentageLayoutHeight = doubleValue(m_xml);
        if (!at(m_xml, QLatin1String("modules")))
            continue;
        int position = 0;
        while (nextChild(m_xml, QLatin1String("modules"))) {
            // End tags met between modules must not be counted, or the positions would run ahead
            // of the selected index.
            if (!m_xml.isStartElement())
                continue;
            if (named(m_xml, QLatin1String("module")))
                readModule(frame, position);
            // The position counts every child of `modules`, as the selected index does.
            ++position;
        }
    }
}

// Name, default name and kind must come before `kinddetails`, since their values so far are handed
// on from there. While the kind is still -1, or is outside 1 to 8, no record is made.
void Reader::readModule(WorkspaceFrameRecord& frame, int position)
{
    // The current tab is already in the list, hence the minus one: with a first index of 2, the
    // file's second tab gets 2 + 2 - 1 = 3.
    const ModulePlace place{m_firstTabIndex + int(m_content.tabs.size()) - 1, frame.index, position};
    QString name;
    QString defaultName;
    int kind = -1;
    while (nextChild(m_xml, QLatin1String("module"))) {
        if (at(m_xml, QLatin1String("name"))) {
            name = text(m_xml);
            // The selection is handed on as a name: with a selected index of 1, the name of the
            // module at position 1 is noted. An index that no module has leaves it unset.
            if (position == frame.selectedModuleIndex)
                frame.moduleNameToSelect = name;
        } else if (at(m_xml, QLatin1String("defaultName"))) {
            defaultName = text(m_xml);
        } else if (at(m_xml, QLatin1String("kind"))) {
            kind = signedValue(m_xml);
        } else if (at(m_xml, QLatin1String("kinddetails"))) {
            if (kind == 1)
                readImageryDetails(place, name, defaultName);
            else if (kind >= 2 && kind <= 8)
                readAnalysisDetails(kind, place, name, defaultName);
        }
    }
}

// Gathers both kinds of source side by side and decides after the loop, where the last source
// element read wins. With neither a file nor a camera element, no record is added.
void Reader::readImageryDetails(const ModulePlace& place, const QString& name, const QString& defaultName)
{
    enum { NONE, FILE, CAMERA } source = NONE;
    FileWorkspaceMetadata file;
    CameraWorkspaceMetadata camera;
    SpatialCalMetadata cal;
    // Stays -1 when the calibration names no method, which `Workspace::setupSpatialCalOnIvm` takes
    // as nothing to restore.
    cal.method = -1;
    bool hasCal = false;
    while (nextChild(m_xml, QLatin1String("kinddetails"))) {
        if (at(m_xml, QLatin1String("fileurl"))) {
            // Starts the record afresh, so the slider unit and the seconds precision count only
            // when they come after this element.
            file = FileWorkspaceMetadata();
            file.place = place;
            file.moduleName = name;
            file.defaultName = defaultName;
            file.fileUrl = resolved(text(m_xml));
            source = FILE;
        } else if (at(m_xml, QLatin1String("camerainfo"))) {
            // The camera settings are the camera layer's: passed over up to their `store`.
            bool started = false;
            // Walks token by token, since the settings may hold elements with names that this
            // reader uses itself. The walk stops at the first end of `store`; without a `store` it
            // goes on to the end of the input.
            while (!m_xml.atEnd()) {
                m_xml.readNext();
                if (m_xml.isStartElement() && named(m_xml, QLatin1String("store")))
                    started = true;
                if (m_xml.isEndElement() && started && named(m_xml, QLatin1String("store")))
                    break;
            }
            source = CAMERA;
        } else if (at(m_xml, QLatin1String("spatialcal"))) {
            readSpatialCal(cal);
            hasCal = true;
        } else if (at(m_xml, QLatin1String("videodestinationindex"))) {
            camera.videoDestinationIndex = unsignedValue(m_xml);
        } else if (at(m_xml, QLatin1String("snapshotdestinationindex"))) {
            camera.snapshotDestinationIndex = unsignedValue(m_xml);
        } else if (at(m_xml, QLatin1String("sliderdisplayunit"))) {
            file.sliderDisplayUnit = unsignedValue(m_xml);
        } else if (at(m_xml, QLatin1String("fractionalsecondsprecision"))) {
            file.fractionalSecondsPrecision = unsignedValue(m_xml);
        }
    }
    if (source == FILE) {
        // The calibration is attached here because it may come before or after the source element.
        if (hasCal) {
            file.spatialCalibration = cal;
            file.hasSpatialCalibration = true;
        }
        m_content.files.append(file);
    } else if (source == CAMERA) {
        camera.place = place;
        if (hasCal) {
            camera.spatialCalibration = cal;
            camera.hasSpatialCalibration = true;
        }
        m_content.cameras.append(camera);
    }
}

// The tables tie element names to members, so a new numeric field needs just a new row. A field
// missing from the file keeps the value that `cal` came with.
void Reader::readSpatialCal(SpatialCalMetadata& cal)
{
    struct SInt {
        const char* name;
        int SpatialCalMetadata::*field;
    };
    static constexpr SInt ints[] = {{"method", &SpatialCalMetadata::method},
        {"horizontalfovunit", &SpatialCalMetadata::horizontalFovUnitIndex},
        {"manualfovunit", &SpatialCalMetadata::manualFovUnitIndex},
        {"roidistanceunit", &SpatialCalMetadata::distanceUnitIndex},
        {"roilengthunit", &SpatialCalMetadata::lineRoiLengthUnitIndex}};
    struct SDouble {
        const char* name;
        double SpatialCalMetadata::*field;
    };
    static constexpr SDouble doubles[] = {{"horizontalfov", &SpatialCalMetadata::horizontalFov},
        {"pixelpitchinmicrons", &SpatialCalMetadata::pixelPitchInMicrons},
        {"focallengthinmillimeters", &SpatialCalMetadata::focalLengthInMillimeters},
        {"manualihfov", &SpatialCalMetadata::manualIhFov}, {"manualivfov", &SpatialCalMetadata::manualIvFov},
        {"measuredroidistance", &SpatialCalMetadata::measuredDistance},
        {"measuredroilinelength", &SpatialCalMetadata::measuredLineRoiLength}};
    while (nextChild(m_xml, QLatin1String("spatialcal"))) {
        if (!m_xml.isStartElement())
            continue;
        if (named(m_xml, QLatin1String("fpawidthinpixels"))) {
            // Read as a signed number, as the other unit fields are.
            cal.fpaWidthInPixels = unsigned(signedValue(m_xml));
            continue;
        }
        if (named(m_xml, QLatin1String("lineroiname"))) {
            cal.lineRoiName = text(m_xml);
            continue;
        }
        // No break is needed while each name is in one table once: after a match the reader stands
        // on that element's end tag, and no other row bears its name. A name listed twice would be
        // read again with no text left.
        for (const SInt& field : ints)
            if (named(m_xml, QLatin1String(field.name)))
                cal.*field.field = signedValue(m_xml);
        for (const SDouble& field : doubles)
            if (named(m_xml, QLatin1String(field.name)))
                cal.*field.field = doubleValue(m_xml);
    }
}

void Reader::readAnalysisDetails(int kind, const ModulePlace& place, const QString& name, const QString& defaultName)
{
    // The functions module has a record type and a list of its own, and needs nothing but its
    // `config`.
    if (kind == 8) {
        FunctionsModuleWorkspaceMetadata record;
        record.place = place;
        record.moduleName = name;
        record.defaultName = defaultName;
        while (nextChild(m_xml, QLatin1String("kinddetails"))) {
            if (!at(m_xml, QLatin1String("config")))
                continue;
            while (nextChild(m_xml, QLatin1String("config"))) {
                if (at(m_xml, QLatin1String("basenamecolumnwidth")))
                    record.baseNameColumnWidth = signedValue(m_xml);
                else if (at(m_xml, QLatin1String("textsize")))
                    record.textSize = unsignedValue(m_xml);
            }
        }
        m_content.functionsModules.append(record);
        return;
    }
    AnalysisModuleWorkspaceMetadata record;
    record.place = place;
    record.moduleName = name;
    record.defaultName = defaultName;
    while (nextChild(m_xml, QLatin1String("kinddetails"))) {
        if (at(m_xml, QLatin1String("data")))
            readData(kind, record);
        else if (at(m_xml, QLatin1String("config")))
            readConfig(kind, record);
    }
    static constexpr EAnalysisList lists[] = {LIST_METADATA, LIST_STATS, LIST_TEMPORAL_PLOT, LIST_LINE_PROFILE,
        LIST_SOURCE_INFO, LIST_RECORD_INFO};
    // Turns the kind into its list: kind 4 takes entry 2, the temporal plots, and kind 7 entry 5,
    // the last. This holds for kinds 2 to 7 alone; `readModule` lets through 2 to 8, and 8 has
    // returned above.
    m_content.analysis[lists[kind - 2]].append(record);
}

// Documents are read for each kind, while the other elements count just for the kind that uses
// them. Documents, deltas and functions are appended in file order.
void Reader::readData(int kind, AnalysisModuleWorkspaceMetadata& record)
{
    while (nextChild(m_xml, QLatin1String("data"))) {
        if (at(m_xml, QLatin1String("document"))) {
            record.dataSources.append(readDocument(kind));
        } else if (kind == 3 && at(m_xml, QLatin1String("deltastracked"))) {
            while (nextChild(m_xml, QLatin1String("deltastracked")))
                if (at(m_xml, QLatin1String("delta")))
                    record.deltas.append(readDelta());
        } else if (kind == 4 && at(m_xml, QLatin1String("temporalplottedfunction"))) {
            FunctionTemporalPlotItemSettings item;
            while (nextChild(m_xml, QLatin1String("temporalplottedfunction"))) {
                if (at(m_xml, QLatin1String("name")))
                    item.functionName = text(m_xml);
                else if (at(m_xml, QLatin1String("temporalalignment")))
                    item.alignment = int(unsignedValue(m_xml));
                else if (at(m_xml, QLatin1String("axis")))
                    item.axis = int(unsignedValue(m_xml));
                else if (at(m_xml, QLatin1String("visible")))
                    item.visible = boolValue(m_xml);
            }
            record.plottedFunctions.append(item);
        } else if (kind == 7 && at(m_xml, QLatin1String("cameraidentitytoreunite"))) {
            record.cameraIdentityToReunite = text(m_xml);
        }
    }
}

// A setting is taken just for the kinds that have it; for the others the record keeps its default.
// Text size, for example, is read for kinds 2, 3 and 6.
void Reader::readConfig(int kind, AnalysisModuleWorkspaceMetadata& record)
{
    while (nextChild(m_xml, QLatin1String("config"))) {
        if (!m_xml.isStartElement())
            continue;
        if ((kind == 2 || kind == 3 || kind == 6) && named(m_xml, QLatin1String("textsize")))
            record.textSize = unsignedValue(m_xml);
        else if (kind == 3 && named(m_xml, QLatin1String("namecolumnwidth")))
            record.nameColumnWidth = signedValue(m_xml);
        else if (kind == 3 && named(m_xml, QLatin1String("showncolumns"))) {
            while (nextChild(m_xml, QLatin1String("showncolumns")))
                if (at(m_xml, QLatin1String("column")))
                    record.shownColumns.append(text(m_xml));
        } else if (kind == 4 && named(m_xml, QLatin1String("axisunitindex")))
            record.axisUnitIndex = signedValue(m_xml);
        else if (kind == 4 && named(m_xml, QLatin1String("follow")))
            record.follow = boolValue(m_xml);
        else if (kind == 4 && named(m_xml, QLatin1String("xviewmin")))
            record.viewMinimum = doubleValue(m_xml);
        else if (kind == 4 && named(m_xml, QLatin1String("xviewmax")))
            record.viewMaximum = doubleValue(m_xml);
        else if (kind == 5 && named(m_xml, QLatin1String("lengthunitindex")))
            record.lengthUnitIndex = signedValue(m_xml);
        else if (kind == 5 && named(m_xml, QLatin1String("autoscale")))
            record.autoScale = boolValue(m_xml);
    }
}

// The kind decides which fields are read and what a tracked `roi` holds: a bare index for kind 3,
// an element with fields of its own for the plots of kinds 4 and 5.
DataSourceMetadata Reader::readDocument(int kind)
{
    DataSourceMetadata source;
    // Kind 7 starts out as a camera source, which stands when the file names no source type.
    if (kind == 7)
        source.sourceType = SOURCE_CAMERA;
    while (nextChild(m_xml, QLatin1String("document"))) {
        if (!m_xml.isStartElement())
            continue;
        if (named(m_xml, QLatin1String("sourcetype"))) {
            readSourceType(m_xml, source.sourceType);
        } else if (named(m_xml, QLatin1String("identity"))) {
            const QString identity = text(m_xml);
            // Depends on the source type read so far, so `sourcetype` must come first. A file's
            // identity is a path and is made absolute; a camera's is kept as stored, since
            // resolving it would turn it into a path and it would no longer match.
            source.identity = kind != 7 && source.sourceType == SOURCE_FILE ? resolved(identity) : identity;
        } else if (kind == 2 && named(m_xml, QLatin1String("filtertothesefields"))) {
            while (nextChild(m_xml, QLatin1String("filtertothesefields")))
                if (at(m_xml, QLatin1String("field")))
                    source.filterFields.append(text(m_xml));
        } else if (kind == 3 && named(m_xml, QLatin1String("useallrois"))) {
            source.useAllRois = nonZero(m_xml);
        } else if ((kind == 3 || kind == 4 || kind == 5) && named(m_xml, QLatin1String("roistracked"))) {
            while (nextChild(m_xml, QLatin1String("roistracked"))) {
                if (!at(m_xml, QLatin1String("roi")))
                    continue;
                if (kind == 3) {
                    source.trackedRoiIndexes.append(signedValue(m_xml));
                } else if (kind == 4) {
                    RoiTemporalPlotItemSettings item;
                    while (nextChild(m_xml, QLatin1String("roi"))) {
                        // The second test is needed because the shared fields also report false at
                        // end tags and unknown elements.
                        if (!readRoiItemField(m_xml, item) && at(m_xml, QLatin1String("statindex")))
                            item.statIndex = signedValue(m_xml);
                    }
                    source.temporalItems.append(item);
                } else {
                    RoiLineProfileItemSettings item;
                    while (nextChild(m_xml, QLatin1String("roi"))) {
                        // A shared field has been consumed at this point, so the tests below are
                        // for the fields that line profiles add.
                        if (readRoiItemField(m_xml, item))
                            continue;
                        if (at(m_xml, QLatin1String("isthick")))
                            item.thick = boolValue(m_xml);
                        else if (at(m_xml, QLatin1String("thickstat")))
                            item.thickStatIndex = signedValue(m_xml);
                        else if (at(m_xml, QLatin1String("thicktype")))
                            item.thickTypeIndex = signedValue(m_xml);
                    }
                    source.lineProfileItems.append(item);
                }
            }
        }
    }
    return source;
}

// Each side has its own type and identity, and a side's type must come before its identity, as in
// `readDocument`. One delta can thus join a file, whose path is resolved, and a camera, whose
// identity is not.
DeltaMetadata Reader::readDelta()
{
    DeltaMetadata delta;
    while (nextChild(m_xml, QLatin1String("delta"))) {
        if (!m_xml.isStartElement())
            continue;
        if (named(m_xml, QLatin1String("firstdocsourcetype")))
            readSourceType(m_xml, delta.firstSourceType);
        else if (named(m_xml, QLatin1String("seconddocsourcetype")))
            readSourceType(m_xml, delta.secondSourceType);
        else if (named(m_xml, QLatin1String("firstdocidentity"))) {
            const QString identity = text(m_xml);
            delta.firstIdentity = delta.firstSourceType == SOURCE_FILE ? resolved(identity) : identity;
        } else if (named(m_xml, QLatin1String("seconddocidentity"))) {
            const QString identity = text(m_xml);
            delta.secondIdentity = delta.secondSourceType == SOURCE_FILE ? resolved(identity) : identity;
        } else if (named(m_xml, QLatin1String("firstroi")))
            delta.firstRoiName = text(m_xml);
        else if (named(m_xml, QLatin1String("secondroi")))
            delta.secondRoiName = text(m_xml);
        else if (named(m_xml, QLatin1String("prefixsourcename")))
            delta.prefixSourceName = nonZero(m_xml);
    }
    return delta;
}

void Reader::readSuffixes()
{
    // The order here is the layout of `m_content.suffixes`: "recordinfosuffix" with the value 4
    // sets entry 5 to 4. It is not the order of the module kinds, so a reordering would give the
    // numbers to the wrong modules.
    static constexpr const char* names[] = {"statssuffix", "temporalplotsuffix", "lineprofilesuffix",
        "metadatasuffix", "sourceinfosuffix", "recordinfosuffix", "measfuncsuffix"};
    while (nextChild(m_xml, QLatin1String("lastusedsuffixes"))) {
        if (!m_xml.isStartElement())
            continue;
        for (size_t i = 0; i < std::size(names); ++i) {
            if (named(m_xml, QLatin1String(names[i]))) {
                // A negative number is raised to 0, which is also what unreadable text gives.
                m_content.suffixes[i] = std::max(0, signedValue(m_xml));
                break;
            }
        }
    }
}

void Reader::readFunctions()
{
    // A later `functions` element replaces the list of an earlier one, whereas tabs from several
    // `tabs` elements add up.
    m_content.functions.clear();
    while (nextChild(m_xml, QLatin1String("functions"))) {
        if (!at(m_xml, QLatin1String("function")))
            continue;
        // Made anew for each element, so a field that one function lacks is not taken over from
        // the function before it.
        FunctionMetadata function;
        while (nextChild(m_xml, QLatin1String("function"))) {
            if (at(m_xml, QLatin1String("name")))
                function.name = text(m_xml);
            else if (at(m_xml, QLatin1String("color")))
                function.color = text(m_xml);
            else if (at(m_xml, QLatin1String("expression")))
                function.expression = text(m_xml);
            else if (at(m_xml, QLatin1String("unitoverridden")))
                function.unitOverridden = nonZero(m_xml);
            else if (at(m_xml, QLatin1String("overridewiththisunit")))
                function.overrideUnit = unsignedValue(m_xml);
        }
        m_content.functions.append(function);
    }
}

} // namespace

// The device must be open and stand at the start of the XML. `firstTabIndex` is the index that the
// file's first tab will have, and it shifts the places of the modules.
WorkspaceFileContent WorkspaceFileReader::read(QIODevice* device, const QString& workspaceUrl, int firstTabIndex)
{
    return Reader(device, workspaceUrl, firstTabIndex).run();
}

// The answer stays true for a file damaged after its first `tab` start tag, since the record is
// added at that tag. The device is read through, so it must be wound back or opened again before a
// call to `read`.
bool WorkspaceFileReader::hasAtLeastOneTab(QIODevice* device)
{
    // Asked of the reader itself: a walk of its own would find tabs the reader does not take
    // (under another root, or swallowed by a damaged record before them), and a workspace
    // then said to have tabs would open with none.
    return !Reader(device, QString(), 0).run().tabs.isEmpty();
}

/*
 * Wraps one ROI and its document for a list of ROIs, giving fallback values once either pointer is
 * null, ordering entries against each other, and filling the colour picker from the document's ROI
 * palette. The palette is split without overlap: its first colour goes to the image ROI's picker
 * and the remaining ones to the picker for drawn ROIs.
 */
#include "GlobalRoiModel.h"

#include "document/models/RoiListModel.h"
#include "document/DocumentModel.h"

GlobalRoiModel::GlobalRoiModel(QObject* parent) : QObject(parent) {}

GlobalRoiModel::GlobalRoiModel(RoiModel* roi, DocumentModel* document, QObject* parent)
    : QObject(parent), m_roi(roi), m_document(document)
{
    m_colorPicker.clearColors();
}

DocumentModel* GlobalRoiModel::documentModel() const
{
    return m_document;
}

QString GlobalRoiModel::roiName() const
{
    return m_roi ? m_roi->name() : QString();
}

void GlobalRoiModel::setRoiName(const QString& name)
{
    if (!m_roi || m_roi->name() == name)
        return;
    m_roi->setName(name);
    emit roiNameChanged();
}

RoiModel::ETYPE GlobalRoiModel::roiType() const
{
    return m_roi ? m_roi->type() : RoiModel::RECT;
}

int GlobalRoiModel::compareTo(const GlobalRoiModel* other) const
{
    // An entry without a document compares with an empty name and so sorts before the named ones.
    const QString ownDocument = m_document ? m_document->name() : QString();
    const QString otherDocument = other && other->m_document ? other->m_document->name() : QString();
    if (const int byDocument = ownDocument.compare(otherDocument, Qt::CaseSensitive))
        return byDocument;
    const QString own = roiName();
    const QString theirs = other ? other->roiName() : QString();
    const int byName = own.compare(theirs, Qt::CaseSensitive);
    // Must precede the "Image" tests: two entries both called "Image" would otherwise each sort
    // before the other. "Image" against "Arc" compares as greater by text, yet gives -1 below.
    if (byName == 0)
        return 0;
    static const QString image = QStringLiteral("Image");
    if (own == image)
        return -1;
    if (theirs == image)
        return 1;
    return byName;
}

void GlobalRoiModel::cleanForRemoval()
{
    m_roi = nullptr;
    m_document = nullptr;
}

QList<QColor> GlobalRoiModel::roiPalette() const
{
    if (!m_document || !m_document->rois())
        return {};
    return m_document->rois()->palette();
}

void GlobalRoiModel::loadOnlyImageRoiColorIntoColorPicker()
{
    m_colorPicker.clearColors();
    const QList<QColor> palette = roiPalette();
    if (!palette.isEmpty())
        m_colorPicker.addColors({palette.first()});
}

void GlobalRoiModel::loadDrawnRoiColorsIntoColorPicker()
{
    m_colorPicker.clearColors();
    const QList<QColor> palette = roiPalette();
    // A palette of one colour has none for drawn ROIs, and the picker stays empty.
    if (palette.size() > 1)
        m_colorPicker.addColors(palette.mid(1));
}

void GlobalRoiModel::loadDefaultColorsIntoColorPicker()
{
    m_colorPicker.loadDefaultColors();
}

#include "moc_GlobalRoiModel.cpp"

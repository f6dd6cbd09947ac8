#pragma once
/// \file
/// Stand-in for the measurement functions subsystem: the function models the shell
/// connects to and the chip image provider it registers. There are no functions yet.

#include "document/PlotData.h"
#include "toolkit/ObjectListModel.h"

#include <QImage>
#include <QObject>
#include <QQuickImageProvider>

/// One measurement function; its parent is the registry's measurement-functions model.
class MeasurementFunctionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isFile READ isFile CONSTANT)
    Q_PROPERTY(bool isMultiDocument READ isMultiDocument CONSTANT)
public:
    explicit MeasurementFunctionModel(QObject* parent) : QObject(parent) {}
    bool isFile() const { return true; }
    bool isMultiDocument() const { return false; }
};

/// The registry's list of measurement functions.
class MeasurementFunctionsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* funcs READ funcs CONSTANT)
public:
    explicit MeasurementFunctionsModel(QObject* parent) : QObject(parent), m_funcs(true, nullptr) {}
    /// The functions; emits `sizeChanged` and `rowsMoved`.
    ObjectListModel* funcs() { return &m_funcs; }
    /// A document joined the registry; with no functions there are no names to follow.
    void documentAdded(QObject*) {}

signals:
    // The temporal plots of functions, passed on by the document whose worker fills them.
    void temporalPlotUpdated(TemporalPlotDataPtr data);
    void temporalPlotDirty(TemporalPlotDataPtr data);
    void temporalPlotBuilt(TemporalPlotDataPtr data, bool success);

private:
    ObjectListModel m_funcs;
};

/// Draws function chips for "image://function_chip/..."; with no functions there is no
/// chip to draw, so every request gets a null image.
class FunctionChipImageProvider : public QQuickImageProvider {
public:
    FunctionChipImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString&, QSize* size, const QSize&) override
    {
        if (size)
            *size = QSize();
        return {};
    }
};

#pragma once
// A function registry over documents the test opens itself: a host that lists them by
// module name and names the active one, documents without a recording whose ROIs, frame
// information and object parameters the test sets, and signal counters.

#include "document/DocumentHost.h"
#include "document/DocumentModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/ObjectParametersModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"

#include "zvk/reduce/Stats.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace registrytest {

class CFakeHost : public DocumentHost {
public:
    QList<DocumentModel*> documents;
    DocumentModel* active = nullptr;

    PaletteListModel* palettes() const override { return nullptr; }
    MeasurementFunctionsModel* measurementFunctions() const override { return nullptr; }
    DocumentModel* documentFromModuleName(const QString& name) const override
    {
        for (DocumentModel* document : documents) {
            if (document->moduleName() == name)
                return document;
        }
        return nullptr;
    }
    DocumentModel* activeDocument() const override { return active; }
    QList<DocumentModel*> openDocuments() const override { return documents; }
    void documentRecordedFile(const QString&) override {}
    void someDocumentModelWorkerUpdatedTheGlobalRecordCount(uint) override {}
    void functionTemporalPlotUpdated(TemporalPlotDataPtr) override {}
    void functionTemporalPlotDirty(TemporalPlotDataPtr) override {}
    void functionTemporalPlotBuilt(TemporalPlotDataPtr, bool) override {}
};

// Counts of a function's change signals from the moment it is made.
struct SCounts {
    explicit SCounts(MeasurementFunctionModel* func)
        : value(func, &MeasurementFunctionModel::valueChanged),
          dependencies(func, &MeasurementFunctionModel::dependenciesChanged),
          valid(func, &MeasurementFunctionModel::validChanged),
          invalidated(func, &MeasurementFunctionModel::invalidated)
    {
    }
    void clear()
    {
        value.clear();
        dependencies.clear();
        valid.clear();
        invalidated.clear();
    }
    QSignalSpy value;
    QSignalSpy dependencies;
    QSignalSpy valid;
    QSignalSpy invalidated;
};

class RegistryTest : public testing::Test {
protected:
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Listed, made active and announced to the registry, as the document registry does.
    DocumentModel* openDocument(const QString& moduleName, const QUuid& uuid = QUuid::createUuid())
    {
        m_owned.push_back(std::make_unique<DocumentModel>());
        DocumentModel* document = m_owned.back().get();
        document->setModuleName(moduleName);
        document->setUuid(uuid);
        host.documents.append(document);
        host.active = document;
        registry->documentAdded(document);
        return document;
    }
    // Unlisted and announced as closed, as the document registry does before deleting it.
    void closeDocument(DocumentModel* document)
    {
        host.documents.removeAll(document);
        if (host.active == document)
            host.active = host.documents.isEmpty() ? nullptr : host.documents.front();
        emit document->closed(document);
    }
    static RoiModel* addRoi(DocumentModel* document, const QString& name, RoiModel::ETYPE type = RoiModel::RECT)
    {
        RoiModel* roi = document->rois()->createRoi(type);
        roi->setName(name);
        // As measured on a frame: a ROI without a valid pixel has no statistics to read.
        zvk::reduce::CStats stats = roi->stats();
        stats.numPixels = 1;
        roi->UpdateStats(stats);
        return roi;
    }
    static void setMean(RoiModel* roi, double mean)
    {
        zvk::reduce::CStats stats = roi->stats();
        stats.mean = mean;
        roi->UpdateStats(stats);
    }
    // The document's own parameters are shown only while the user overrides them.
    static void setEmissivity(DocumentModel* document, float emissivity)
    {
        document->objectParameters()->setOverride(true);
        document->objectParameters()->setEmissivity(emissivity);
    }
    MeasurementFunctionModel* create(const QString& name, const QString& expression,
        zvk::StandardUnit overrideUnit = zvk::StandardUnit::Error)
    {
        return registry->createFunction(name, QColor(Qt::red), expression, overrideUnit);
    }

    CFakeHost host;
    std::vector<std::unique_ptr<DocumentModel>> m_owned;
    // Declared last so that it goes first, while the documents it follows still exist.
    std::unique_ptr<MeasurementFunctionsModel> registry = std::make_unique<MeasurementFunctionsModel>(&host, nullptr);
};

}  // namespace registrytest

/*
 * Copies the worker's field-of-view reports into the members behind the properties and emits one
 * signal after all seven are stored, so a slot reading several properties sees values from the
 * same report.
 */
#include "FovModel.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "zvk/reduce/FOVReduceObject.h"

FovModel::FovModel(DocumentModel* document) : QObject(document)
{
    if (DocumentModelWorker* w = document ? document->worker() : nullptr)
        connect(w, &DocumentModelWorker::updateFov, this, &FovModel::fovUpdatedWorker);
}

void FovModel::fovUpdatedWorker(const zvk::reduce::CFOVReduceObject& fov)
{
    m_valid = fov.valid;
    m_ihFov = fov.ihFov;
    m_ivFov = fov.ivFov;
    m_autoFovValid = fov.autoFovValid;
    m_useAutoFov = fov.useAutoFov;
    m_autoIhFov = fov.autoIhFov;
    m_autoIvFov = fov.autoIvFov;
    emit modelChanged();
}

#include "moc_FovModel.cpp"

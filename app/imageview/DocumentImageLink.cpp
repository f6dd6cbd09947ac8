/*
 * Follows one document at a time, passing its image to the callback at once and again on each
 * imageChanged.
 */
#include "imageview/DocumentImageLink.h"

#include "document/DocumentModel.h"

DocumentImageLink::~DocumentImageLink() { QObject::disconnect(m_connection); }

bool DocumentImageLink::setDocument(QObject* document, QObject* context)
{
    auto* model = qobject_cast<DocumentModel*>(document);
    if (model == m_document)
        return false;
    // The slot captures this, so the old connection is cut here and in the destructor.
    QObject::disconnect(m_connection);
    m_document = model;
    if (model) {
        m_connection = QObject::connect(model, &DocumentModel::imageChanged, context, [this] {
            if (m_document)
                m_apply(m_document->image());
        });
        m_apply(model->image());
    }
    return true;
}

QObject* DocumentImageLink::document() const { return m_document.data(); }

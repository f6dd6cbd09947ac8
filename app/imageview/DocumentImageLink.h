#pragma once
/// \file
/// Hands a document's rendered picture to an item in C++. A picture read through a QML
/// binding is wrapped in a JavaScript value that lives until the engine's next garbage
/// collection, and each wrapper keeps a buffer of the worker's three-buffer pool: with a
/// few of them alive the worker waits for a free buffer that only a collection gives back.

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class DocumentModel;

class DocumentImageLink {
public:
    /// `apply` receives each new picture of the followed document, on the GUI thread.
    explicit DocumentImageLink(std::function<void(const QImage&)> apply) : m_apply(std::move(apply)) {}
    ~DocumentImageLink();
    DocumentImageLink(const DocumentImageLink&) = delete;
    DocumentImageLink& operator=(const DocumentImageLink&) = delete;

    /// Follows `document` (a `DocumentModel`), whose picture is applied at once. Null, or
    /// another kind of object, stops following and keeps the last picture. `context` is the
    /// item that owns the link: the connection ends with it. True when the document changed.
    bool setDocument(QObject* document, QObject* context);
    QObject* document() const;

private:
    std::function<void(const QImage&)> m_apply;
    QPointer<DocumentModel> m_document;
    QMetaObject::Connection m_connection;
};

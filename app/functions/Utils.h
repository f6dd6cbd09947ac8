#pragma once
/// \file
/// The QML singleton `Utils`: the names and symbols of the standard units for the
/// interface, and the unit of a document's display unit. GUI thread.

#include "document/DocumentModel.h"
#include "functions/engine/StandardUnit.h"

#include <QObject>
#include <QStringList>

class QJSEngine;
class QQmlEngine;

class Utils : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList standardUnitNames READ standardUnitNames CONSTANT)
    Q_PROPERTY(QStringList standardUnitTranslatedNames READ standardUnitTranslatedNames CONSTANT)
public:
    /// The one object, built on first use and destroyed at program exit.
    static Utils* instance();
    /// The QML singleton factory: `instance()`, owned by the program so QML never deletes it.
    static QObject* create(QQmlEngine*, QJSEngine*);

    /// Units 0 to 57: the name, then " [ ", the symbol and " ]" when the symbol is not empty.
    QStringList standardUnitNames() const { return m_standardUnitNames; }
    /// The same with each name translated in the context "Utils" when the object was built.
    QStringList standardUnitTranslatedNames() const { return m_standardUnitTranslatedNames; }

    Q_INVOKABLE QString standardUnitToSymbol(zvk::StandardUnit unit) const;
    /// `text` translated in the context "QObject".
    Q_INVOKABLE QString translateFromContext(const QString& text) const;

private:
    Utils();

    QStringList m_names;
    QStringList m_standardUnitNames;
    QStringList m_standardUnitTranslatedNames;
};

/// The standard unit of a document's display unit and temperature type.
zvk::StandardUnit DocUnitToStandardUnit(DocumentModel::EUNIT unit, DocumentModel::ETEMPTYPE tempType);

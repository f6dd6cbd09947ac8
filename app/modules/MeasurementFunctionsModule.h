#pragma once
/// \file
/// The functions module: lists the application's measurement functions in a frame, opens
/// the dialog that adds and edits them, loads and saves functions files, and converts
/// formulas between plain text and the editor's rich text, where every valid symbol is a
/// chip (an image of "image://function_chip/" inside a link to the symbol). GUI thread.

#include "layout/DocumentRegistry.h"
#include "layout/Module.h"

#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QUrl>

class AppSettingsModel;
class MeasurementFunctionsModel;

class MeasurementFunctionsModule : public Module {
    Q_OBJECT
    Q_MOC_INCLUDE("functions/MeasurementFunctionsModel.h")
    Q_PROPERTY(bool functionInDialogIsNew READ functionInDialogIsNew WRITE setFunctionInDialogIsNew NOTIFY
            functionInDialogIsNewChanged)
    Q_PROPERTY(MeasurementFunctionsModel* measurementFunctions READ measurementFunctions CONSTANT)
    Q_PROPERTY(int baseNameColumnWidth READ baseNameColumnWidth WRITE setBaseNameColumnWidth NOTIFY
            baseNameColumnWidthChanged)
    Q_PROPERTY(bool displayMessageIsFromAnError READ displayMessageIsFromAnError WRITE
            setDisplayMessageIsFromAnError NOTIFY displayMessageIsFromAnErrorChanged)

public:
    /// Takes the settings and the registry from `options` when they carry them.
    MeasurementFunctionsModule(const QString& name, ModuleOptions* options);

    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/MeasurementFunctionsModule.qml"); }

    DocumentRegistry* ostrixModel() const;
    /// Ignores null.
    void setOstrixModel(DocumentRegistry* registry);
    bool functionInDialogIsNew() const { return m_functionInDialogIsNew; }
    void setFunctionInDialogIsNew(bool isNew);
    /// The registry's function model; null without a registry.
    MeasurementFunctionsModel* measurementFunctions() const;
    int baseNameColumnWidth() const { return m_baseNameColumnWidth; }
    void setBaseNameColumnWidth(int width);
    bool displayMessageIsFromAnError() const { return m_displayMessageIsFromAnError; }
    void setDisplayMessageIsFromAnError(bool isError);

    /// Inside or on the edge; a rectangle of zero width or height contains nothing.
    Q_INVOKABLE static bool rectContains(const QRectF& rect, const QPointF& point);
    /// The rich text of a plain formula: symbols the registry resolves become chips, the
    /// rest is HTML-escaped, line feeds become "<br/>".
    Q_INVOKABLE QString chipifyFunction(const QString& expression) const;
    /// The plain formula of the editor's rich-text document: the body's text, chips as
    /// their symbols, line breaks as line feeds.
    Q_INVOKABLE static QString unchipifyFunction(const QString& richText);
    /// Every image as a chip link of its own (target and id rebuilt from its alt text),
    /// links without images dropped.
    Q_INVOKABLE static QString fixLinks(const QString& richText);
    Q_INVOKABLE static QString translateFromMultipleContexts(const QString& text);
    /// "#rrggbb" of every function in the registry's order, duplicates kept.
    Q_INVOKABLE QStringList usedColors() const;
    /// The field key of a symbol text and the label a chip shows for it; both empty for a
    /// function symbol or any other text.
    static QPair<QString, QString> findKeyAndTranslate(const QString& symbolText);
    /// The chip id of a symbol: its trailing field key replaced by the translated label.
    static QString chipId(const QString& symbolText);
    /// The markup of one chip, with an optional style on its image.
    static QString chipMarkup(const QString& symbolText, const QString& style = {});

    /// Writes every function in the order of the registry's row list; replaces the file
    /// only once the new one is complete. A failure shows "Unable to open file" as an error.
    Q_INVOKABLE void saveFunctions(const QUrl& url);
    /// Adds the functions of the file, renaming taken names up to twice; with `replace`
    /// the existing ones go first, but only once the file read to its end.
    Q_INVOKABLE void loadFunctions(const QUrl& url, bool replace);

signals:
    void functionInDialogIsNewChanged();
    void baseNameColumnWidthChanged();
    void displayMessageIsFromAnErrorChanged();

private:
    void report(const QString& message, bool isError);

    RegistryPointer m_registry;
    AppSettingsModel* m_appSettings = nullptr;
    bool m_functionInDialogIsNew = true;
    int m_baseNameColumnWidth = 220;
    bool m_displayMessageIsFromAnError = false;
    QString m_unableToOpenMessage;
};

/*
 * Compares the two registration tables with fixed copies, then loads small QML documents to see
 * that the registered names behave as their entries say. The plain table test needs no engine. The
 * engine tests share a fixture that registers everything once, gives each test its own engine and
 * turns a piece of QML text into either an object or error texts. A change to a table's order, a
 * kind or a refusal text therefore has to be made in the expected lists here as well.
 */
#include "QmlRegistration.h"

#include "document/DocumentModel.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using R = SQmlRegistration;

// One expected row, with the three fields that are compared entry by entry. The entry's
// `registerType` has no counterpart here and is tested separately.
struct Expected {
    const char* name;
    R::EKind kind;
    const char* reason;
};

// The order, kinds and refusal texts the interface's QML relies on.
const std::vector<Expected> kZvkir = {{"OstrixModel", R::Creatable, ""}, {"DocumentModel", R::Creatable, ""},
    {"AlignmentImageView", R::Creatable, ""}, {"AlignmentModel", R::Creatable, ""},
    {"TimeAlignmentModel", R::Creatable, ""}, {"ImageView", R::Creatable, ""}, {"RoiImageView", R::Creatable, ""},
    {"GraphView", R::Creatable, ""}, {"GraphViewItem", R::Creatable, ""}, {"RoiListModel", R::Creatable, ""},
    {"RoiModel", R::Creatable, ""}, {"LineProfileModel", R::Creatable, ""},
    {"LineProfileItemModel", R::Creatable, ""}, {"TemporalPlotModel", R::Creatable, ""},
    {"TemporalPlotItemModel", R::Uncreatable, "Must create with TemporalPlotModel."},
    {"TemporalPlotItemModel::EALIGN", R::MetaType, ""}, {"TemporalPlotItemModel::ESTAT", R::MetaType, ""},
    {"TemporalPlotItemModel::EAXIS", R::MetaType, ""}, {"TemporalPlotItemModel::EAXIS_UNIT", R::MetaType, ""},
    {"HistogramModel", R::Creatable, ""}, {"HistogramItemModel", R::Creatable, ""},
    {"ImageEnhancementModel", R::Creatable, ""}, {"SegmentedPaletteView", R::Creatable, ""},
    {"NameValuePairListModel", R::Creatable, ""}, {"NameValuePairListModelFilter", R::Creatable, ""},
    {"QuickCollectionModel", R::Creatable, ""}, {"FilterModel", R::Uncreatable, "Must create with filter chain."},
    {"ExportModel", R::Creatable, ""},
    {"MeasurementFunctionModel", R::Uncreatable, "Must create through MeasurementFunctionsModel."},
    {"MeasurementFunctionsModel", R::Uncreatable, "Must get from parent model."},
    {"MeasFuncVariablesNodeModel", R::Uncreatable, "Must get from MeasFuncVariablesTreeModel."},
    {"MeasFuncVariablesTreeModel", R::Creatable, ""}, {"FrameInfoModel", R::Creatable, ""},
    {"FrameInfoModelFilter", R::Creatable, ""}, {"UserBadPixelPickerModel", R::Creatable, ""},
    {"UserCalibrationModel", R::Creatable, ""}, {"FovCalculatorModel", R::Creatable, ""},
    {"UserCalibrationResponseModel", R::Uncreatable, "Must create through parent model."},
    {"UserCalibrationPageModel", R::Uncreatable, "Must create through parent model."},
    {"UserCalibrationTagListModel", R::Uncreatable, "Must create through parent model."},
    {"UserCalibrationRowModel", R::Uncreatable, "Must create through parent model."},
    {"UserCalibrationReflectedRadianceModel", R::Uncreatable, "Must create through parent model."},
    {"UserCalibrationMeasurementModel", R::Uncreatable, "Must create through parent model."},
    {"UserCalibrationGraphItem", R::Uncreatable, "Must create through parent model."},
    {"UserCalibrationGraph", R::Creatable, ""},
    {"UserCalibrationBackgroundCorrectionModel", R::Uncreatable, "Muset get through parent model."},
    {"UserCalibrationNucModel", R::Uncreatable, "Must get through parent model"},
    {"UserCalibrationBatchApplyModel", R::Uncreatable, "Must get through parent model"},
    {"UserCalibrationBatchApplyEntry", R::Uncreatable, "Must get through parent model"},
    {"Enums", R::Namespace, "Namespace cannot be created."}, {"PluginManager", R::Creatable, ""},
    {"Utils", R::Singleton, ""}, {"zvk::StandardUnit", R::MetaType, ""}};

// DialogWindowResizer is the one entry here that QML cannot write as an element; its use is tested
// through attached properties further down.
const std::vector<Expected> kZvkui = {{"WidgetFileDialog", R::Creatable, ""},
    {"StringListModel", R::Creatable, ""}, {"DialogButtonBoxHelper", R::Creatable, ""},
    {"RegularExpressionValidator", R::Creatable, ""}, {"RangeSliderEx", R::Creatable, ""},
    {"RangeSliderExHandle", R::Creatable, ""}, {"IntValidatorEx", R::Creatable, ""},
    {"DoubleValidatorEx", R::Creatable, ""}, {"DialogWindowResizer", R::AttachedOnly, ""}};

// Compares by position, so two swapped entries fail even when both are present. The size is
// asserted first because the loop indexes `expected` with the table's length. That assertion
// leaves only this helper, so the calling test still goes on to its next table. Names and reasons
// are compared as text, character for character, not as pointers.
void expectTable(const std::vector<SQmlRegistration>& table, const std::vector<Expected>& expected)
{
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].name, expected[i].name) << "entry " << i;
        EXPECT_EQ(table[i].kind, expected[i].kind) << expected[i].name;
        EXPECT_STREQ(table[i].reason, expected[i].reason) << expected[i].name;
    }
}

TEST(QmlRegistration, TablesHoldTheFixedOrderKindsAndReasons)
{
    expectTable(zvkirRegistrations(), kZvkir);
    expectTable(zvkuiRegistrations(), kZvkui);
    // Only this table is required to have a function in every entry; the creation test below skips
    // entries without one.
    for (const SQmlRegistration& entry : zvkuiRegistrations())
        EXPECT_NE(entry.registerType, nullptr) << entry.name;
}

// Registers once per process, as the start-up does, and gives each test its own engine.
class QmlCreation : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerQmlTypes();
        zvkirInitPlugin(nullptr);
    }
    // Objects released with deleteLater wait for an event loop, which these tests do not run, so
    // their deletion is carried out here. The engine is a fixture member and still exists at this
    // point.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Loads "<imports> <body>"; the object when it was created, else the error texts.
    std::unique_ptr<QObject> load(const QString& imports, const QString& body, QString* errors)
    {
        QQmlComponent component(&engine);
        component.setData((imports + QLatin1Char('\n') + body).toUtf8(), QUrl(QStringLiteral("file:///test.qml")));
        // Text that does not compile leaves the component not ready, and the result is then null
        // without a call to create(). A created object belongs to the caller, hence the
        // unique_ptr.
        std::unique_ptr<QObject> object(component.isReady() ? component.create() : nullptr);
        // Read after create(), so that errors raised while the object is built are included along
        // with those from compiling.
        if (errors)
            *errors = component.errorString();
        return object;
    }

    // As a fixture member it outlives the objects that the test bodies hold in local variables.
    QQmlEngine engine;
};

TEST_F(QmlCreation, EveryRegisteredTypeIsCreatedOrRefusedWithItsReason)
{
    const struct {
        const char* uri;
        const std::vector<SQmlRegistration>* table;
    } modules[] = {{"com.vyra.zvkir", &zvkirRegistrations()}, {"com.vyra.zvkui", &zvkuiRegistrations()}};
    for (const auto& module : modules) {
        const QString imports = QStringLiteral("import QtQuick\nimport %1 1.0").arg(QLatin1String(module.uri));
        for (const SQmlRegistration& entry : *module.table) {
            // A MetaType entry such as "TemporalPlotItemModel::EALIGN" names a C++ type, not an
            // element, so there is no "Name {}" to load for it.
            if (!entry.registerType || entry.kind == R::MetaType)
                continue;
            QString errors;
            const auto object = load(imports, QStringLiteral("%1 {}").arg(QLatin1String(entry.name)), &errors);
            if (entry.kind == R::Creatable) {
                // Asserted, not just expected, because the next line dereferences the object. The
                // first type that fails to load thus ends the whole test.
                ASSERT_NE(object, nullptr) << entry.name << ": " << errors.toStdString();
                // className() includes any C++ namespace, so only its end is compared with the QML
                // name.
                EXPECT_TRUE(QString::fromLatin1(object->metaObject()->className()).endsWith(entry.name)) << entry.name;
            } else {
                EXPECT_EQ(object, nullptr) << entry.name;
                EXPECT_TRUE(errors.contains(QString::fromUtf8(entry.reason))) << entry.name << ": " << errors.toStdString();
            }
        }
    }
}

TEST_F(QmlCreation, ResizerIsUsedOnlyAsAttachedProperties)
{
    const QString imports = QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport com.vyra.zvkui 1.0");
    QString errors;
    EXPECT_EQ(load(imports, QStringLiteral("DialogWindowResizer {}"), &errors), nullptr);
    // Component.onCompleted runs within create(), so the resizer has already acted when load()
    // returns. The window starts 200 wide and the pushed minimum is 300, so a width of 300 shows
    // that the attached call took effect.
    const auto window = load(imports,
        QStringLiteral("Window { width: 200; height: 100; Component.onCompleted: DialogWindowResizer.pushMinSize(Qt.size(300, 150)) }"),
        &errors);
    ASSERT_NE(window, nullptr) << errors.toStdString();
    EXPECT_EQ(window->property("width").toInt(), 300);
}

TEST_F(QmlCreation, DocumentModelOfBothModulesIsOneClass)
{
    QString errors;
    // The aliases keep the two DocumentModel names apart. `second` is typed by module B but bound
    // to the object made through module A, an assignment QML accepts only if the object is of B's
    // class too. Two separate C++ classes would leave `second` without that object.
    const auto object = load(QStringLiteral("import QtQuick\nimport com.vyra 1.0 as A\nimport com.vyra.zvkir 1.0 as B"),
        QStringLiteral("QtObject { property A.DocumentModel first: A.DocumentModel {}\n"
                       "property B.DocumentModel second: first }"),
        &errors);
    ASSERT_NE(object, nullptr) << errors.toStdString();
    QObject* first = object->property("first").value<QObject*>();
    EXPECT_NE(qobject_cast<DocumentModel*>(first), nullptr);
    EXPECT_EQ(object->property("second").value<QObject*>(), first);
}

}  // namespace

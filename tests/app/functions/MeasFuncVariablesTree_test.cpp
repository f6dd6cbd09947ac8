// The variables tree of the function dialog over documents the test opens: its nodes,
// leaves per ROI type, symbols, the functions group and the filter.

#include "RegistryFixture.h"

#include "functions/MeasFuncVariablesTreeModel.h"

#include <QAbstractItemModelTester>

namespace {

using registrytest::RegistryTest;
using Node = MeasFuncVariablesNodeModel;

// The helpers address nodes by their shown name, and the registry comes from the base fixture. The
// tree does nothing with it until a test calls setMeasurementFunctions(), so each test chooses
// whether documents and functions exist before or after that call.
class VariablesTreeTest : public RegistryTest {
protected:
    QList<Node*> nodes() const { return tree.nodes()->toList<Node>(); }
    // Without a parent the whole flat list is searched, at every depth, and the first match in
    // tree order wins. Names such as "Emissivity" occur under several parents, so pass the parent
    // for those. A nested call whose inner lookup gives null searches the whole tree again.
    Node* find(const QString& name, Node* under = nullptr) const
    {
        const QList<Node*> list = under ? under->children()->toList<Node>() : nodes();
        for (Node* node : list) {
            if (node->name() == name)
                return node;
        }
        return nullptr;
    }
    QStringList childNames(Node* node) const
    {
        QStringList names;
        for (Node* child : node->children()->toList<Node>())
            names.append(child->name());
        return names;
    }
    QStringList visibleNames() const
    {
        QStringList names;
        for (Node* node : nodes()) {
            if (node->visible())
                names.append(node->name());
        }
        return names;
    }

    // Mutable lets the const helpers call members of the tree that are not const. As a member of
    // the derived fixture it is destroyed before the members of the base fixture.
    mutable MeasFuncVariablesTreeModel tree;
};

TEST_F(VariablesTreeTest, EmptyWithoutModelDocumentsOrFunctions)
{
    // Two empty states are checked: an update before a registry was ever set, and a registry that
    // has neither functions nor documents.
    tree.update();
    EXPECT_EQ(tree.nodes()->size(), 0);
    tree.setMeasurementFunctions(registry.get());
    EXPECT_EQ(tree.nodes()->size(), 0);
}

TEST_F(VariablesTreeTest, LeavesByRoiType)
{
    DocumentModel* doc = openDocument(QStringLiteral("IR 1"));
    // The lists are compared as QStringList, so the order of the leaves counts as well as their
    // names. Types with pixels share this beginning and the tail below; what belongs to one type,
    // such as "Length" or the isotherm limits, stands between the two.
    const QStringList area = {"Mean", "Minimum", "Minimum X Position", "Minimum Y Position", "Maximum",
        "Maximum X Position", "Maximum Y Position", "Sum", "Center", "Center X Position", "Center Y Position",
        "Standard Deviation", "Number of Pixels"};
    const QStringList point = {"Value", "X Position", "Y Position", "Area", "Emissivity", "Distance"};
    const QStringList tail = {"Area", "Single Pixel Area", "Emissivity", "Distance"};
    const struct {
        RoiModel::ETYPE type;
        QStringList leaves;
    } cases[] = {
        {RoiModel::CURSOR, point},
        {RoiModel::CROSSHAIR, point},
        {RoiModel::ISOTHERM, area + QStringList{"Isotherm Min", "Isotherm Max"} + tail},
        {RoiModel::LINE, area + QStringList{"Length"} + tail},
        {RoiModel::MULTI_LINE, area + QStringList{"Length"} + tail},
        {RoiModel::RECT, area + tail},
        {RoiModel::POLYGON, area + tail},
    };
    // Each ROI is named after its type's number, which keeps the names distinct and lets the
    // second loop find the ROI again from the same case.
    for (const auto& c : cases)
        addRoi(doc, QStringLiteral("R%1").arg(int(c.type)), c.type);
    tree.setMeasurementFunctions(registry.get());

    Node* document = find(QStringLiteral("IR 1"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(childNames(document), (QStringList{"Object Parameters", "Region of Interest", "Frame Info"}));
    EXPECT_EQ(childNames(find(QStringLiteral("Object Parameters"), document)),
        (QStringList{"Emissivity", "Distance", "Reflected Temperature", "Atmospheric Temperature",
            "Atmospheric Transmission", "Relative Humidity", "Ext Optics Temperature", "Ext Optics Transmission"}));
    Node* rois = find(QStringLiteral("Region of Interest"), document);
    for (const auto& c : cases) {
        Node* roi = find(QStringLiteral("R%1").arg(int(c.type)), rois);
        ASSERT_NE(roi, nullptr) << int(c.type);
        // Depth counts from 0 at the document: the group is 1, the ROI 2 and its leaves 3. The
        // leaves are already in the list while their ancestors are collapsed; only visible() keeps
        // them from showing.
        EXPECT_EQ(roi->depth(), 2);
        EXPECT_EQ(childNames(roi), c.leaves) << int(c.type);
        for (Node* leaf : roi->children()->toList<Node>()) {
            EXPECT_EQ(leaf->depth(), 3);
            EXPECT_FALSE(leaf->expandable());
            EXPECT_FALSE(leaf->visible());
        }
    }
    // Parents before children, each node once.
    const QList<Node*> all = nodes();
    // The cast gives null for a top-level node, whose parent is not a node, so those are passed
    // over.
    for (int i = 0; i < all.size(); ++i) {
        if (auto* parent = qobject_cast<Node*>(all[i]->parent()))
            EXPECT_LT(all.indexOf(parent), i);
    }
}

TEST_F(VariablesTreeTest, SymbolsQuoteNamesInOneSubstitution)
{
    DocumentModel* doc = openDocument(QStringLiteral("IR 1"));
    addRoi(doc, QStringLiteral("A"));
    doc->frameInfo()->Update({{"Gain \"x\"", "3", "int", ""}}, 1, 0, 0);
    // Names that look like placeholders catch substitution in steps. With doc["%1"].roi["%2"], a
    // first arg("a%2") gives doc["a%2"].roi["%2"], and a second arg("%1") would then replace both
    // markers and give doc["a%1"].roi["%1"].
    DocumentModel* odd = openDocument(QStringLiteral("a%2"));
    addRoi(odd, QStringLiteral("%1"), RoiModel::CURSOR);
    create(QStringLiteral("Hot's"), QStringLiteral("1"));
    tree.setMeasurementFunctions(registry.get());

    Node* a = find(QStringLiteral("A"), find(QStringLiteral("Region of Interest"), find(QStringLiteral("IR 1"))));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(find(QStringLiteral("Mean"), a)->symbol(), "doc[\"IR 1\"].roi[\"A\"].mean");
    Node* params = find(QStringLiteral("Object Parameters"), find(QStringLiteral("IR 1")));
    EXPECT_EQ(find(QStringLiteral("Reflected Temperature"), params)->symbol(), "doc[\"IR 1\"].objPar.reflTemp");
    Node* info = find(QStringLiteral("Frame Info"), find(QStringLiteral("IR 1")));
    ASSERT_EQ(info->children()->size(), 1);
    // Quotes inside a name are escaped with a backslash, so the symbol reads doc["IR
    // 1"].frameInfo["Gain \"x\""]. The single quote in "Hot's" below is escaped too, although
    // double quotes enclose it.
    EXPECT_EQ(find(QStringLiteral("Gain \"x\""), info)->symbol(), "doc[\"IR 1\"].frameInfo[\"Gain \\\"x\\\"\"]");

    Node* oddRoi = find(QStringLiteral("%1"), find(QStringLiteral("Region of Interest"), find(QStringLiteral("a%2"))));
    ASSERT_NE(oddRoi, nullptr);
    EXPECT_EQ(find(QStringLiteral("Value"), oddRoi)->symbol(), "doc[\"a%2\"].roi[\"%1\"].value");
    Node* functions = find(QStringLiteral("Measurement Functions"));
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->depth(), 0);
    EXPECT_TRUE(functions->visible());
    EXPECT_EQ(find(QStringLiteral("Hot's"), functions)->symbol(), "meas[\"Hot\\'s\"]");
    // Every leaf symbol resolves.
    for (Node* node : nodes()) {
        if (!node->expandable())
            EXPECT_TRUE(registry->isValidSymbolName(node->symbol())) << node->symbol().toStdString();
    }
}

TEST_F(VariablesTreeTest, TheEditedFunctionIsLeftOutAndChangesRebuild)
{
    tree.setMeasurementFunctions(registry.get());
    MeasurementFunctionModel* only = create(QStringLiteral("Only"), QStringLiteral("1"));
    ASSERT_NE(find(QStringLiteral("Measurement Functions")), nullptr);
    // A function must not be offered to its own expression. Here it was the only one, so its group
    // header goes too, and without documents nothing is left.
    tree.setEditFunction(only);
    EXPECT_EQ(find(QStringLiteral("Measurement Functions")), nullptr);
    EXPECT_EQ(tree.nodes()->size(), 0);
    // No update() is called here: creating a function has to rebuild the tree through the
    // registry, still without the edited function.
    create(QStringLiteral("Other"), QStringLiteral("2"));
    Node* header = find(QStringLiteral("Measurement Functions"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(childNames(header), QStringList{"Other"});

    QSignalSpy changed(&tree, &MeasFuncVariablesTreeModel::measurementFunctionsChanged);
    // Setting null must empty the tree and also detach it from the registry, or creating "Third"
    // below would fill it again.
    tree.setMeasurementFunctions(nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tree.nodes()->size(), 0);
    create(QStringLiteral("Third"), QStringLiteral("3"));
    EXPECT_EQ(tree.nodes()->size(), 0);
}

TEST_F(VariablesTreeTest, ExpandingShowsWhatPassedTheFilterAndCollapsingHidesTheSubtree)
{
    DocumentModel* doc = openDocument(QStringLiteral("IR 1"));
    addRoi(doc, QStringLiteral("A"));
    tree.setMeasurementFunctions(registry.get());
    // The tester stays attached to the list until the test ends and checks the model's signals and
    // indices while nodes are expanded and collapsed.
    QAbstractItemModelTester tester(tree.nodes());
    EXPECT_EQ(visibleNames(), QStringList{"IR 1"});
    Node* document = find(QStringLiteral("IR 1"));
    Node* rois = find(QStringLiteral("Region of Interest"), document);
    Node* a = find(QStringLiteral("A"), rois);
    // A leaf shows only when each of its ancestors is expanded, so three steps are needed to reach
    // "Mean". "Object Parameters" stays collapsed, and its leaves stay hidden.
    document->setExpanded(true);
    rois->setExpanded(true);
    a->setExpanded(true);
    EXPECT_TRUE(find(QStringLiteral("Mean"), a)->visible());
    EXPECT_FALSE(find(QStringLiteral("Emissivity"), find(QStringLiteral("Object Parameters"), document))->visible());
    // Collapsing hides the subtree but leaves the expanded state of the nodes below as it was.
    // Expanding the document again therefore brings "Mean" back in one step.
    document->setExpanded(false);
    EXPECT_EQ(visibleNames(), QStringList{"IR 1"});
    EXPECT_TRUE(a->expanded());
    document->setExpanded(true);
    EXPECT_TRUE(find(QStringLiteral("Mean"), a)->visible());
}

TEST_F(VariablesTreeTest, Filter)
{
    DocumentModel* ir = openDocument(QStringLiteral("IR_1"));
    addRoi(ir, QStringLiteral("Box"));
    DocumentModel* other = openDocument(QStringLiteral("Visible"));
    addRoi(other, QStringLiteral("Spot"), RoiModel::CURSOR);
    create(QStringLiteral("Emission"), QStringLiteral("1"));
    create(QStringLiteral("Ratio"), QStringLiteral("2"));
    tree.setMeasurementFunctions(registry.get());

    // Words are matched without regard to case, all of them must be found, and they may be spread
    // over a leaf and its ancestors: "emis" is in "Emissivity" and "ir" in "IR_1". The other
    // document's "Emissivity" and the function "Emission" have no "ir" and stay hidden.
    tree.setFilter(QStringLiteral("emis ir"));
    EXPECT_EQ(visibleNames(), (QStringList{"IR_1", "Object Parameters", "Emissivity", "Region of Interest", "Box",
                                  "Emissivity"}));
    Node* box = find(QStringLiteral("Box"), find(QStringLiteral("Region of Interest"), find(QStringLiteral("IR_1"))));
    // A filter expands the ancestors of a match itself, since the leaf could not be reached
    // otherwise.
    EXPECT_TRUE(box->expanded());
    EXPECT_TRUE(find(QStringLiteral("IR_1"))->expanded());

    // A filter of blanks only holds no word, so every node passes and every group is opened. That
    // differs from clearing the filter at the end of the test, which goes back to the top-level
    // nodes alone.
    tree.setFilter(QStringLiteral("   "));
    for (Node* node : nodes()) {
        EXPECT_TRUE(node->visible()) << node->name().toStdString();
        if (node->expandable())
            EXPECT_TRUE(node->expanded()) << node->name().toStdString();
    }

    // The functions header is matched apart from its functions: its name does not bring them in,
    // and a matching function does not bring the header in.
    tree.setFilter(QStringLiteral("measurement"));
    EXPECT_EQ(visibleNames(), QStringList{"Measurement Functions"});
    tree.setFilter(QStringLiteral("RATIO"));
    // A function leaf has no parent to show: it is found on its own name.
    EXPECT_EQ(visibleNames(), QStringList{"Ratio"});
    tree.setFilter(QString());
    EXPECT_EQ(visibleNames(), (QStringList{"IR_1", "Visible", "Measurement Functions"}));
}

}  // namespace

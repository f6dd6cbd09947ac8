// Key presses turned into actions: on the imagery view selected in the active frame, on
// every open file, or asking the window to open a file; and which presses are not handled.

#include "HotkeyMediatorModel.h"

#include "layout/LayoutFixture.h"

#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "layout/ModuleKind.h"
#include "modules/ImageryViewModule.h"

#include <QSignalSpy>

namespace {

// Key presses go straight to the mediator, so no window or key event is involved. The helpers put
// documents into frames of `tab`, and the tests then read the effect from the document or its
// player.
class HotkeyMediatorTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the next line already goes through `backend`.
        LayoutFixture::SetUp();
        mediator = backend->hotkeyMediatorModel();
    }

    // A file document of the registry shown by an imagery view in frame `frame`; the
    // frame is made the active one when asked.
    DocumentModel* showFile(int frame, bool active)
    {
        DocumentModel* document = backend->ostrixModel()->createDocument();
        tab->frameAt(frame)->addModule(ModuleKind::IMAGERY_VIEW, QString(), document, "a.seq");
        // Passing false leaves the frame's state as it was; it does not deactivate the frame.
        if (active)
            tab->frameAt(frame)->setIsActive(true);
        return document;
    }

    // In the preset test bit n stands for preset n: 0x07 has bits 0 to 2 set, so preset 2 is on
    // offer and preset 4 is not.
    static void offerPresets(DocumentModel* document, uchar mask)
    {
        // The method is looked up by name at run time, so a misspelt name or another argument type
        // still compiles. The check of availablePresets() after the call is what shows that it
        // arrived.
        QMetaObject::invokeMethod(document, "availablePresetsUpdatedWorker", Q_ARG(uchar, mask));
    }

    // The result says whether the key was handled, not whether anything changed, so the tests
    // check the effect separately.
    bool press(uint modifiers, uint key) { return mediator->handleHotkey(modifiers, key); }

    HotkeyMediatorModel* mediator = nullptr;
};

TEST_F(HotkeyMediatorTest, SpaceStartsAndPausesTheSelectedFileAndIsHandledWithoutOne)
{
    backend->removeTab(0);
    EXPECT_TRUE(press(Qt::NoModifier, Qt::Key_Space)) << "no tab: handled, nothing done";

    backend->addTab();
    // The old pointer belongs to the removed tab, and showFile works through `tab`, so it has to
    // be set again before the next call.
    tab = backend->tabAt(0);
    DocumentModel* document = showFile(0, true);
    FilePlayerModel* player = document->filePlayer();
    ASSERT_EQ(player->playSpeed(), 0);
    EXPECT_TRUE(press(Qt::NoModifier, Qt::Key_Space));
    EXPECT_EQ(player->playSpeed(), 1);
    EXPECT_TRUE(press(Qt::NoModifier, Qt::Key_Space));
    EXPECT_EQ(player->playSpeed(), 0);

    // The remembered speed belongs to the mediator: backwards at 2 is paused and resumed so.
    player->setPlaySpeed(-2);
    press(Qt::NoModifier, Qt::Key_Space);
    press(Qt::NoModifier, Qt::Key_Space);
    EXPECT_EQ(player->playSpeed(), -2);
    // Paused first, so that a press which reached the inactive frame's file would show as a speed
    // other than 0.
    player->setPlaySpeed(0);

    // Not the active frame: nothing happens to it.
    tab->frameAt(0)->setIsActive(false);
    EXPECT_TRUE(press(Qt::NoModifier, Qt::Key_Space));
    EXPECT_EQ(player->playSpeed(), 0);
}

TEST_F(HotkeyMediatorTest, PresetKeysActOnlyOnPresetsTheDocumentHas)
{
    DocumentModel* document = showFile(0, true);
    offerPresets(document, 0x07);
    ASSERT_EQ(document->availablePresets(), 0x07);
    // Read instead of assumed, because the refused key only has to leave the preset as it was.
    const int before = document->activePreset();
    EXPECT_TRUE(press(Qt::ControlModifier, Qt::Key_4));
    EXPECT_EQ(document->activePreset(), before) << "preset 4 is not in the recording";
    EXPECT_TRUE(press(Qt::ControlModifier, Qt::Key_2));
    EXPECT_EQ(document->activePreset(), 2);
    EXPECT_TRUE(press(Qt::ControlModifier, Qt::Key_8));
    EXPECT_EQ(document->activePreset(), 2) << "superframes only when the document plays them";
    EXPECT_TRUE(press(Qt::ControlModifier, Qt::Key_9));
    EXPECT_EQ(document->activePreset(), int(DocumentModel::PRESET_ALL));
}

TEST_F(HotkeyMediatorTest, SynchronizedKeysActOnEveryFileAndUnboundKeysTravelOn)
{
    DocumentModel* first = showFile(0, true);
    DocumentModel* second = showFile(1, false);
    // The files start at 0 and 3 and both end at 1, so Shift+F11 sets the speed and does not
    // toggle it. The second file also sits in a frame that was not made active.
    second->filePlayer()->setPlaySpeed(3);
    EXPECT_TRUE(press(Qt::ShiftModifier, Qt::Key_F11));
    EXPECT_EQ(first->filePlayer()->playSpeed(), 1);
    EXPECT_EQ(second->filePlayer()->playSpeed(), 1);
    EXPECT_TRUE(press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F9));
    EXPECT_EQ(first->filePlayer()->playSpeed(), 0);
    EXPECT_EQ(second->filePlayer()->playSpeed(), 0);
    EXPECT_TRUE(press(Qt::ShiftModifier, Qt::Key_F9));
    EXPECT_EQ(first->filePlayer()->playSpeed(), 1);
    EXPECT_EQ(second->filePlayer()->playSpeed(), 1);

    QSignalSpy openFile(mediator, &HotkeyMediatorModel::openFile);
    EXPECT_TRUE(press(Qt::ControlModifier, Qt::Key_O));
    EXPECT_EQ(openFile.count(), 1);

    auto* view = qobject_cast<ImageryViewModule*>(tab->frameAt(0)->moduleAt(0));
    // qobject_cast gives null for a module of another type, and the spies below need a real
    // sender.
    ASSERT_NE(view, nullptr);
    QSignalSpy exportImage(view, &ImageryViewModule::exportNonradioImageHotkeyPressed);
    QSignalSpy recordSettings(view, &ImageryViewModule::openRecordSettingsHotkeyPressed);
    EXPECT_TRUE(press(Qt::NoModifier, Qt::Key_F8));
    EXPECT_TRUE(press(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R));
    EXPECT_EQ(exportImage.count(), 1);
    EXPECT_EQ(recordSettings.count(), 0) << "record settings are for live documents";

    // Rows that dispatch nothing, fixed rows, bare modifiers and unbound keys are not handled.
    EXPECT_FALSE(press(Qt::NoModifier, Qt::Key_F9));
    EXPECT_FALSE(press(Qt::NoModifier, Qt::Key_Delete));
    EXPECT_FALSE(press(Qt::NoModifier, Qt::Key_Escape));
    EXPECT_FALSE(press(Qt::ShiftModifier, Qt::Key_Shift));
    EXPECT_FALSE(press(Qt::NoModifier, Qt::Key_Q));
    // Live actions are handled although nothing here drives a camera.
    EXPECT_TRUE(press(Qt::NoModifier, Qt::Key_F5));
}

TEST_F(HotkeyMediatorTest, AnUncommittedBindingActsAtOnce)
{
    DocumentModel* document = showFile(0, true);
    AppSettingsModel* settings = backend->appSettingsModel();
    // The row is found by its storage key, so the test does not depend on the order of the list.
    // prepHotkeyEditor picks the row that the calls after the loop change.
    for (int i = 0; i < settings->hotkeyListModel()->size(); ++i) {
        if (settings->hotkeyAt(i)->qSettingStorageKey() == "hotkeyActiveStartStop")
            settings->prepHotkeyEditor(i);
    }
    settings->setHotkeyEditorModifiers(Qt::NoModifier);
    settings->setHotkeyEditorKeycode(Qt::Key_P);
    // The modifiers and key code are set in the editor first; this call puts them on the row. From
    // here on P acts and Space is unbound, with nothing saved.
    settings->setHotkeyAndMarkAsModified();
    EXPECT_FALSE(press(Qt::NoModifier, Qt::Key_Space));
    EXPECT_TRUE(press(Qt::NoModifier, Qt::Key_P));
    EXPECT_EQ(document->filePlayer()->playSpeed(), 1);
    settings->revertHotkeyChanges();
    // P left the file playing at 1, so Space pausing it to 0 shows that the same action is back on
    // its old key.
    EXPECT_TRUE(press(Qt::NoModifier, Qt::Key_Space));
    EXPECT_EQ(document->filePlayer()->playSpeed(), 0);
}

} // namespace

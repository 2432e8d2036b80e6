// garage/cheat_controller.h — the hidden text console: money, erase-everything, hidden menu.
//
// Left Control held with backslash going down opens and closes it (the first opening also shows the
// hidden menu, once). Opening it gives CheatField the keyboard, so the code is typed there and its
// letters reach no game shortcut (the Drive button's T, the arrows). A code confirmed with Return
// (the field's submit reads as Return, see engine/input/keyboard_focus.h) or CheckCheat from a button
// is compared exactly, case-sensitive, with the built-in test code "ProperCode :)" and then the three
// codes below; only the first match acts. Closing the console empties its field on the next frame, so
// a granted or erased result leaves an empty, hidden console. The field's onEndEdit needs no binding
// to CheckCheat: Return already checks, and a binding would check a second time.
//
// The erase code erases the store and reloads SceneToReload at the end of the frame it was entered
// in, not during CheckCheat: the field's submit and the components after this one still run on the
// scene they started the frame with, and whatever they write in that frame is erased too.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/input_field.h"

namespace garage {

class CheatController final : public engine::Component {
    ENGINE_COMPONENT(CheatController)

    ENGINE_FIELD(engine::ObjectRef, CheatUI); // the console panel
    ENGINE_FIELD(bool, Enabled) = false;      // console open
    ENGINE_FIELD(std::string, Cheat);         // the field's text, copied every frame
    ENGINE_FIELD(engine::Ref<engine::InputField>, CheatField);
    ENGINE_FIELD(std::string, CodeAddMoney) = "CashBoostNow";
    ENGINE_FIELD(int, moneyToAdd) = 5000; // granted per use
    ENGINE_FIELD(int, PlayerMoney) = 0;   // balance found before the last grant
    ENGINE_FIELD(std::string, CodeEraseMemory) = "ResetEverythingNow";
    ENGINE_FIELD(std::string, SceneToReload) = "TuningScene"; // loaded after an erase; empty: none
    ENGINE_FIELD(std::string, CodeToggleMenu) = "ToggleMenuOK";
    ENGINE_FIELD(engine::ObjectRef, MenuCanvas); // the hidden menu
    ENGINE_FIELD(bool, CanvasEnabled) = false;   // hidden menu shown

    void CheckCheat();

    void onFrame() override;
    void operations(engine::OperationVisitor& o) override;

private:
    void answer(std::string text);
    engine::Routine EraseAndReload();

    bool m_shown = false; // the console was open last frame: an opening focuses the field once
};

} // namespace garage

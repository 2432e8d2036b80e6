// CheatController::onFrame
//   | chord (LeftControl held, Backslash down)  Enabled flips
//   | Enabled ? show CheatUI (focusing the field when it opens) : hide it and empty the field
//   | Cheat = the field's text
//   | Return down                               CheckCheat()
//   | chord and the hidden menu not yet shown   show MenuCanvas once
#include "garage/cheat_controller.h"

#include <limits>

#include "engine/input/input.h"
#include "engine/save/save_store.h"
#include "garage/detail/ui_helpers.h"
#include "progress/money.h"
#include "progress/save_keys.h"

namespace garage {

namespace keys = progress::keys;

using detail::setShown;

namespace {

constexpr const char* kTestCode = "ProperCode :)";

bool chordThisFrame() {
    return engine::Input::getKey(engine::KeyCode::LeftControl) && engine::Input::getKeyDown(engine::KeyCode::Backslash);
}

} // namespace

void CheatController::onFrame() {
    const bool chord = chordThisFrame();
    if (chord) Enabled = !Enabled;
    if (Enabled) {
        setShown(CheatUI, true);
        // After showing it: a hidden field cannot take the keyboard.
        if (!m_shown)
            if (engine::InputField* field = CheatField.get()) field->focus();
    } else {
        setShown(CheatUI, false);
        answer("");
    }
    m_shown = Enabled;
    if (engine::InputField* field = CheatField.get()) Cheat = field->text();
    if (engine::Input::getKeyDown(engine::KeyCode::Return)) CheckCheat();
    if (!CanvasEnabled && chord) {
        setShown(MenuCanvas, true);
        CanvasEnabled = true;
    }
}

void CheatController::CheckCheat() {
    if (Cheat == kTestCode) {
        answer("Ok, This Works.");
    } else if (Cheat == CodeAddMoney) {
        engine::SaveStore& store = engine::saveStore();
        const int balance = progress::readMoney(store);
        PlayerMoney = balance;
        // Repeated grants must not wrap the 32-bit balance around to a debt.
        const long long granted = static_cast<long long>(balance) + moneyToAdd;
        int next = static_cast<int>(granted);
        if (granted > std::numeric_limits<int>::max() || granted < std::numeric_limits<int>::min()) {
            next = granted > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
            engine::logWarning("GARAGE: money code would overflow the balance; held at " + std::to_string(next));
        }
        store.writeInt(keys::kMoney, next);
        Enabled = false;
        answer("");
    } else if (Cheat == CodeEraseMemory) {
        Enabled = false;
        answer("");
        startRoutine(EraseAndReload());
    } else if (Cheat == CodeToggleMenu) {
        setShown(MenuCanvas, !CanvasEnabled);
        CanvasEnabled = !CanvasEnabled;
    } else {
        answer("Not Lucky :(");
    }
}

engine::Routine CheatController::EraseAndReload() {
    co_await engine::endOfFrame();
    engine::saveStore().eraseAll();
    // Requested in the end-of-frame step, the reload still happens in this frame's scene change.
    if (!SceneToReload.empty()) engine::Scenes::load(SceneToReload);
}

void CheatController::answer(std::string text) {
    if (engine::InputField* field = CheatField.get()) field->setText(std::move(text));
}

void CheatController::operations(engine::OperationVisitor& o) {
    o("CheckCheat", &CheatController::CheckCheat);
}

} // namespace garage

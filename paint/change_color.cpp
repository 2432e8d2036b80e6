// ChangeColor
//   onStart          selector on the own object, its browsed index; apply, load, refresh; own particles
//   SetCarSelected   the same for a new index
//   UpdateAllValues  colours rebuilt and pushed to the car's body, glass, neon and wheel materials;
//                    the pulse routine started when the rate rises above 0, stopped when it drops
//   LoadColor        every key of the car, in the store's order, then apply
//   ConfirmColor     every key of the car written in the fixed order, then apply
//   NeonPulseAnimation  bright -> dark -> bright at NeonPulseSpeed per second, one step per frame
#include "paint/change_color.h"

#include "engine/save/save_store.h"
#include "paint/detail/paint_helpers.h"
#include "paint/livery_files.h"
#include "progress/save_keys.h"

namespace paint {

namespace keys = progress::keys;
using detail::assetAt;
using detail::itemAt;
using engine::Color;
using Channel = keys::Paint;

namespace {

// A car with no saved value for a channel gets that channel's own default, so a car that was never
// confirmed still loads a complete set of colours.
float readChannel(const engine::SaveStore& store, int car, Channel channel) {
    return store.readFloat(keys::paint(car, channel), keys::paintDefault(channel));
}

// The range is half open: with a first value of 99 and six slots, 99 to 104 pass and 105 does not.
// Values outside it are looked up in the built-in Livery list.
bool isPaintedSlot(int livery) {
    return livery >= keys::kPaintedLiveryFirst && livery < keys::kPaintedLiveryFirst + keys::kPaintedLiverySlots;
}

// An index stepped by one, wrapping at both ends of `count` entries. An index that a longer list left
// behind (a stored plate 7 of a list now 3 long) steps back into the list instead of running on for ever.
int stepWrapped(int index, int step, int count) {
    // An empty list answers 0, so the caller still holds a valid starting index; its own lookup
    // then finds nothing and skips the texture.
    if (count <= 0) return 0;
    // For a stored 7 in a list of 3, stepping forward gives 0 and stepping back gives 2.
    if (index < 0 || index >= count) return step > 0 ? 0 : count - 1;
    // Inside the list only one of the two ends can be crossed: with 3 entries, 2 + 1 = 3 becomes
    // 0, and 0 - 1 = -1 becomes 2.
    int next = index + step;
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    return next;
}

} // namespace

// The visitor gets each operation under a text name that is separate from the C++ name, so
// renaming a method does not rename the operation. The spelling, including the lower-case
// decalNext and decalPrevious, is part of that name.
void ChangeColor::operations(engine::OperationVisitor& o) {
    o("SetCarSelected", &ChangeColor::SetCarSelected);
    o("UpdateAllValues", &ChangeColor::UpdateAllValues);
    o("LoadColor", &ChangeColor::LoadColor);
    o("UpdateUI", &ChangeColor::UpdateUI);
    o("ConfirmColor", &ChangeColor::ConfirmColor);
    o("SetR", &ChangeColor::SetR);
    o("SetG", &ChangeColor::SetG);
    o("SetB", &ChangeColor::SetB);
    o("SetGloss", &ChangeColor::SetGloss);
    o("SetMetal", &ChangeColor::SetMetal);
    o("SetGlassR", &ChangeColor::SetGlassR);
    o("SetGlassG", &ChangeColor::SetGlassG);
    o("SetGlassB", &ChangeColor::SetGlassB);
    o("SetGlassA", &ChangeColor::SetGlassA);
    o("SetNeonR", &ChangeColor::SetNeonR);
    o("SetNeonG", &ChangeColor::SetNeonG);
    o("SetNeonB", &ChangeColor::SetNeonB);
    o("SetNeonPulseSpeed", &ChangeColor::SetNeonPulseSpeed);
    o("SetWheelR", &ChangeColor::SetWheelR);
    o("SetWheelG", &ChangeColor::SetWheelG);
    o("SetWheelB", &ChangeColor::SetWheelB);
    o("SetLivery", &ChangeColor::SetLivery);
    o("PlateNext", &ChangeColor::PlateNext);
    o("PlatePrevious", &ChangeColor::PlatePrevious);
    o("PlateText", &ChangeColor::PlateText);
    o("decalNext", &ChangeColor::decalNext);
    o("decalPrevious", &ChangeColor::decalPrevious);
    o("NextSection", &ChangeColor::NextSection);
    o("PaintStart", &ChangeColor::PaintStart);
    o("PlayPaintParticles", &ChangeColor::PlayPaintParticles);
}

// The car index has to be known before anything else, because material lookups and store keys both
// depend on it. Without a selector on the object, CarSelected keeps the value it already had.
void ChangeColor::onStart() {
    CarSelectorScript = getComponent<garage::CarSelector>();
    if (CarSelectorScript) CarSelected = CarSelectorScript->CarSelected;
    UpdateAllValues();
    LoadColor();
    UpdateUI();
    // An emitter that is already assigned wins; the object's own one is looked up only when the
    // field is empty and particles are wanted.
    if (UsePaintParticles && !PaintParticles) PaintParticles = getComponent<engine::ParticleEmitter>();
}

// The index changes first, so all that follows works on the new car. The first apply still carries
// the previous car's numbers; LoadColor then replaces them within the same call, so it must come
// after that apply.
void ChangeColor::SetCarSelected(int index) {
    CarSelected = index;
    UpdateAllValues();
    LoadColor();
    UpdateUI();
}

// ---- Apply ----

void ChangeColor::UpdateAllValues() {
    // The four colours are rebuilt from the separate channel fields on every apply, so a value
    // written straight into Paint, Glass, Wheel1 or neon is lost. Only glass has a variable alpha;
    // the others are fixed at 1.
    Paint = {R, G, B, 1};
    Glass = {gR, gG, gB, gA};
    Wheel1 = {w1R, w1G, w1B, 1};
    neon = {nR, nG, nB, 1};
    if (auto body = assetAt(Mat, CarSelected, "Mat")) {
        body->setColor("_Color", Paint);
        body->setFloat("_Glossiness", Glossiness);
        body->setFloat("_Metallic", Metallic);
    }
    if (auto glass = assetAt(GMat, CarSelected, "GMat")) glass->setColor("_Color", Glass);
    if (auto light = assetAt(Nmat, CarSelected, "Nmat")) light->setColor("_Color", neon);
    if (auto wheel = assetAt(w1Mat, CarSelected, "w1Mat")) wheel->setColor("_Color", Wheel1);
    // The pulse scales this copy and reads it at each step, so a new neon colour shows up in a
    // running pulse without a restart.
    PulseColor = neon;

    // A pulse that ended by itself (its rate set to 0 behind the shop's back) is not running: left
    // marked, a later rate above 0 would never start one again.
    if (IsPulseAnimation && !isRoutineRunning(m_pulse)) IsPulseAnimation = false;
    // The neon material already received the full colour above, so stopping in the middle of a
    // fade leaves the light at full brightness and not at a half-dimmed step.
    if (NeonPulseSpeed <= 0) {
        Nintensity = 1;
        if (IsPulseAnimation) {
            stopRoutine(m_pulse);
            m_pulse = {};
            IsPulseAnimation = false;
        }
    } else if (!IsPulseAnimation) {
        // A routine already running is left running: a slider move never starts a second one.
        IsPulseAnimation = true;
        // The handle is kept because it is the means both to stop this routine and to notice that
        // it has ended; the routine itself does not clear IsPulseAnimation.
        m_pulse = startRoutine(NeonPulseAnimation());
    }
}

void ChangeColor::setNeonColor(Color color) {
    // Read afresh at every step: the pulse follows a car change.
    if (CarSelected < 0 || static_cast<size_t>(CarSelected) >= Nmat.size() || !Nmat[static_cast<size_t>(CarSelected)])
        return; // the apply step has said so once; a pulse must not log every frame
    Nmat[static_cast<size_t>(CarSelected)]->setColor("_Color", color);
}

// Brightness moves by frame time multiplied by the rate, so the pulse length does not depend on
// the frame rate. At a rate of 2 with frames of 0.125 s each step is 0.25: four steps down and
// four up, one second in all.
engine::Routine ChangeColor::NeonPulseAnimation() {
    const auto scaled = [this] {
        // The lambda captures the object, not the values, so each call uses the current PulseColor
        // and Nintensity. Alpha is left out of the scaling.
        return Color{PulseColor.r * Nintensity, PulseColor.g * Nintensity, PulseColor.b * Nintensity, 1};
    };
    while (NeonPulseSpeed > 0) {
        Nintensity = 1;
        // The rate is tested here as well as in the outer loop: at a rate of 0 the brightness
        // would stop moving, and this loop would never reach its end.
        while (Nintensity > 0 && NeonPulseSpeed > 0) {
            Nintensity -= engine::Time::deltaTime() * NeonPulseSpeed;
            setNeonColor(scaled());
            co_await engine::nextFrame();
        }
        // The last step down can pass 0: from 0.125 a step of 0.25 gives -0.125. Starting the rise
        // from exactly 0 keeps that remainder from building up over many pulses; the reset to 1
        // does the same at the bright end.
        Nintensity = 0;
        while (Nintensity < 1 && NeonPulseSpeed > 0) {
            Nintensity += engine::Time::deltaTime() * NeonPulseSpeed;
            setNeonColor(scaled());
            co_await engine::nextFrame();
        }
    }
    co_await engine::nextFrame();
}

// ---- Load ----

void ChangeColor::setBodyTexture(std::shared_ptr<engine::Texture> texture) {
    // Both callers check the texture before calling, so a failed lookup does not reach the
    // material as an empty texture.
    if (auto body = assetAt(Mat, CarSelected, "Mat")) body->setMainTexture(std::move(texture));
}

// Fills the fields from the store and sets textures and plate text directly, while the colours
// wait for the apply at the end. Nothing is written to the store, so unconfirmed values held in
// the loaded fields are simply replaced.
void ChangeColor::LoadColor() {
    const engine::SaveStore& store = engine::saveStore();
    const int car = CarSelected;
    R = readChannel(store, car, Channel::RedMat);
    G = readChannel(store, car, Channel::GreenMat);
    B = readChannel(store, car, Channel::BlueMat);
    Glossiness = readChannel(store, car, Channel::GlossMat);
    Metallic = readChannel(store, car, Channel::MetalMat);

    // The saved number covers both kinds of livery. With 99 as the first painted value, 101 reads
    // slot 2 from disk, while 2 picks the third built-in texture.
    SelectedLivery = store.readInt(keys::livery(car), 0);
    if (isPaintedSlot(SelectedLivery)) {
        // A missing file (a slot never painted) or a broken one leaves the body texture as it was.
        if (auto painted = readLivery(car, SelectedLivery - keys::kPaintedLiveryFirst)) setBodyTexture(painted);
    } else if (auto builtIn = assetAt(Livery, SelectedLivery, "Livery")) {
        setBodyTexture(builtIn);
    }

    gR = readChannel(store, car, Channel::GlassR);
    gG = readChannel(store, car, Channel::GlassG);
    gB = readChannel(store, car, Channel::GlassB);
    gA = readChannel(store, car, Channel::GlassA);
    nR = readChannel(store, car, Channel::NeonR);
    nG = readChannel(store, car, Channel::NeonG);
    nB = readChannel(store, car, Channel::NeonB);
    // Loading the rate does not touch the pulse by itself; the apply at the end of this method
    // compares it with 0 and starts or stops the routine.
    NeonPulseSpeed = readChannel(store, car, Channel::PulseSpeed);
    w1R = readChannel(store, car, Channel::Wheel1R);
    w1G = readChannel(store, car, Channel::Wheel1G);
    w1B = readChannel(store, car, Channel::Wheel1B);

    // One plate material serves all cars, so it has to be set again on each load, or the new car
    // would show the plate of the one before.
    PlateIndex = store.readInt(keys::plate(car), 0);
    if (PlateMaterial)
        if (auto plate = assetAt(Plates, PlateIndex, "Plates")) PlateMaterial->setMainTexture(plate);
    // Two checks are needed: the list may have no entry for this car, and an entry that exists may
    // still refer to no text object.
    if (auto* text = itemAt(PlateTexts, CarSelected, "PlateTexts"); text && *text)
        (*text)->text = store.readString(keys::plateText(car), std::string(keys::kPlateTextDefault));

    // Index 0 clears the layer with CompleteAlpha, 3 shows Decals[3], and an index beyond the list
    // leaves the glass as it was.
    DecalsIndex = store.readInt(keys::windShieldDecal(car), 0);
    if (auto glass = assetAt(GMat, CarSelected, "GMat")) {
        if (DecalsIndex == 0) glass->setTexture("_DecalsLayer", CompleteAlpha);
        else if (auto decal = assetAt(Decals, DecalsIndex, "Decals")) glass->setTexture("_DecalsLayer", decal);
    }
    // This has to come last: it reads the fields filled above, so an earlier call would push the
    // old colours and the old pulse rate.
    UpdateAllValues();
}

// Call it after the fields are loaded, since it copies them to the controls. Glass opacity gA has
// no slider among these.
void ChangeColor::UpdateUI() {
    UpdateAllValues();
    // Setting a slider fires its binding, which calls the matching setter with the same value.
    const auto set = [](const SliderRef& slider, float value) {
        // An unassigned slider is skipped, so a scene may leave controls out.
        if (engine::Slider* s = slider.get()) s->setValue(value);
    };
    set(CarColorRed, R);
    set(CarColorGreen, G);
    set(CarColorBlue, B);
    set(CarGloss, Glossiness);
    set(CarMetal, Metallic);
    set(NeonRslider, nR);
    set(NeonGslider, nG);
    set(NeonBslider, nB);
    set(NeonPulseSlider, NeonPulseSpeed);
    set(GlassRslider, gR);
    set(GlassGslider, gG);
    set(GlassBslider, gB);
    set(WheelRslider, w1R);
    set(WheelGslider, w1G);
    set(WheelBslider, w1B);
    // The field is filled from the saved plate text, not from PlateTextValue.
    if (engine::InputField* field = PlateTextText.get())
        field->setText(engine::saveStore().readString(keys::plateText(CarSelected), std::string(keys::kPlateTextDefault)));
}

// ---- Confirm ----

void ChangeColor::ConfirmColor() {
    detail::playClip(AuSource, ButtonSound);
    engine::SaveStore& store = engine::saveStore();
    const int car = CarSelected;
    // Uses the same key function as readChannel, so a channel saved here is found again by
    // LoadColor for the same car. Changing the key on one side only would make saved paint fall
    // back to defaults.
    const auto write = [&](Channel channel, float value) { store.writeFloat(keys::paint(car, channel), value); };
    write(Channel::RedMat, R);
    write(Channel::GreenMat, G);
    write(Channel::BlueMat, B);
    write(Channel::GlossMat, Glossiness);
    write(Channel::MetalMat, Metallic);
    // Stored as it stands, so a painted slot keeps its offset and LoadColor can tell it from a
    // built-in index.
    store.writeInt(keys::livery(car), SelectedLivery);
    write(Channel::GlassR, gR);
    write(Channel::GlassG, gG);
    write(Channel::GlassB, gB);
    write(Channel::GlassA, gA);
    write(Channel::Wheel1R, w1R);
    write(Channel::Wheel1G, w1G);
    write(Channel::Wheel1B, w1B);
    write(Channel::NeonR, nR);
    write(Channel::NeonG, nG);
    write(Channel::NeonB, nB);
    write(Channel::PulseSpeed, NeonPulseSpeed);
    write(Channel::SmokeR, sR);
    write(Channel::SmokeG, sG);
    write(Channel::SmokeB, sB);
    store.writeInt(keys::plate(car), PlateIndex);
    store.writeString(keys::plateText(car), PlateTextValue);
    store.writeInt(keys::windShieldDecal(car), DecalsIndex);
    UpdateAllValues();
}

// ---- Setters ----

void ChangeColor::applySetter(float& field, float v) {
    // The field must change before the apply, which reads it. The value is taken without clamping,
    // and it is not saved until ConfirmColor.
    field = v;
    UpdateAllValues();
}

void ChangeColor::SetR(float v) { applySetter(R, v); }
void ChangeColor::SetG(float v) { applySetter(G, v); }
void ChangeColor::SetB(float v) { applySetter(B, v); }
void ChangeColor::SetGloss(float v) { applySetter(Glossiness, v); }
void ChangeColor::SetMetal(float v) { applySetter(Metallic, v); }
void ChangeColor::SetGlassR(float v) { applySetter(gR, v); }
void ChangeColor::SetGlassG(float v) { applySetter(gG, v); }
void ChangeColor::SetGlassB(float v) { applySetter(gB, v); }
void ChangeColor::SetGlassA(float v) { applySetter(gA, v); }
void ChangeColor::SetNeonR(float v) { applySetter(nR, v); }
void ChangeColor::SetNeonG(float v) { applySetter(nG, v); }
void ChangeColor::SetNeonB(float v) { applySetter(nB, v); }
// This setter can also change the pulse routine: going from 0 to 0.5 starts it, 0.5 to 2 only
// alters the size of its next step, and back to 0 stops it.
void ChangeColor::SetNeonPulseSpeed(float v) { applySetter(NeonPulseSpeed, v); }
void ChangeColor::SetWheelR(float v) { applySetter(w1R, v); }
void ChangeColor::SetWheelG(float v) { applySetter(w1G, v); }
void ChangeColor::SetWheelB(float v) { applySetter(w1B, v); }

// ---- Livery, plates, decals, sections ----

void ChangeColor::SetLivery(int index) {
    SelectedLivery = index;
    // Only the built-in list is searched here; painted slots reach the car through LoadColor.
    if (auto texture = assetAt(Livery, index, "Livery")) setBodyTexture(texture);
    engine::saveStore().writeInt(keys::livery(CarSelected), index);
    UpdateAllValues();
}

// Moves through the plates in memory and shows the result at once; the index is saved by
// ConfirmColor. With 3 plates, plate 2 is followed by plate 0.
void ChangeColor::PlateNext() {
    PlateIndex = stepWrapped(PlateIndex, +1, static_cast<int>(Plates.size()));
    if (PlateMaterial)
        if (auto plate = assetAt(Plates, PlateIndex, "Plates")) PlateMaterial->setMainTexture(plate);
    UpdateAllValues();
}

void ChangeColor::PlatePrevious() {
    // With 3 plates, going back from plate 0 shows plate 2.
    PlateIndex = stepWrapped(PlateIndex, -1, static_cast<int>(Plates.size()));
    if (PlateMaterial)
        if (auto plate = assetAt(Plates, PlateIndex, "Plates")) PlateMaterial->setMainTexture(plate);
    UpdateAllValues();
}

void ChangeColor::PlateText(std::string text) {
    PlateTextValue = std::move(text);
    // The parameter was moved from on the line above, so the label must be filled from
    // PlateTextValue and not from text.
    if (auto* label = itemAt(PlateTexts, CarSelected, "PlateTexts"); label && *label) (*label)->text = PlateTextValue;
    UpdateAllValues();
}

void ChangeColor::decalNext() {
    DecalsIndex = stepWrapped(DecalsIndex, +1, static_cast<int>(Decals.size()));
    // Browsing shows Decals[0] itself; only loading shows CompleteAlpha for "no decal".
    if (auto glass = assetAt(GMat, CarSelected, "GMat"))
        if (auto decal = assetAt(Decals, DecalsIndex, "Decals")) glass->setTexture("_DecalsLayer", decal);
    UpdateAllValues();
}

// Steps back with the same wrap as decalNext: from 0 it goes to the last decal, and with an empty
// list the index stays 0 and the glass is unchanged.
void ChangeColor::decalPrevious() {
    DecalsIndex = stepWrapped(DecalsIndex, -1, static_cast<int>(Decals.size()));
    if (auto glass = assetAt(GMat, CarSelected, "GMat"))
        if (auto decal = assetAt(Decals, DecalsIndex, "Decals")) glass->setTexture("_DecalsLayer", decal);
    UpdateAllValues();
}

void ChangeColor::NextSection() {
    detail::playClip(AuSource, ButtonSound);
    // Section runs 1, 2, 1, 2: the step from 2 gives 3, which is turned back to 1 before the
    // panels are chosen.
    Section += 1;
    if (Section == 3) Section = 1;
    const bool body = Section == 1;
    detail::setText(SectionText, body ? "Body" : "Details");
    // Both panels are set from the same flag, one with its opposite, so the two are never asked to
    // show together.
    detail::setShown(BodySection, body);
    detail::setShown(DetailsSection, !body);
    UpdateAllValues();
}

// From here on the button sounds of ConfirmColor and NextSection also go through this source,
// because they share AuSource. If the object has no sound player, playClip does nothing.
void ChangeColor::PaintStart() {
    AuSource = getComponent<engine::AudioSource>();
    detail::playClip(AuSource, SprayLoadSound);
}

void ChangeColor::PlayPaintParticles() {
    if (!UsePaintParticles || !PaintParticles) return;
    engine::SceneObject* panel = PaintPanel.get();
    if (!panel || !panel->activeInHierarchy()) return;
    // The colour is set before play, so the spray starts in the current paint. Paint is as fresh
    // as the last UpdateAllValues, which the colour setters call on each change.
    PaintParticles->startColor = Paint;
    PaintParticles->play();
}

} // namespace paint

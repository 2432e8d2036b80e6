// paint/change_color.h — the paint shop: body colour, gloss and metalness, built-in livery, glass,
// wheels, neon with its pulse, licence plate and windshield decal of the garage's shown car.
//
// Edits go live onto the car's shared materials (the very materials the driving scene's car renders
// with) and stay in memory until ConfirmColor writes every value of the car to the store; choosing
// a built-in livery (SetLivery) is the one edit saved at once. The garage selector calls
// SetCarSelected when its shown car changes, which reloads everything from the store, so unconfirmed
// edits stay only on the previous car's materials.
//
// Livery values: 0.. a built-in texture of `Livery`; 99..104 painted slot 0..5, read from its PNG
// (paint/livery_files.h); a missing or unreadable file leaves the body texture as it was.
//
// Start-up order: it takes the selector's CarSelected when it starts, so the scene adds it after the
// selector; the livery painter starts after it, so the painter's first canvas sees the loaded livery.
// Lists shorter than an index they are asked for are skipped with one "PAINT: ..." line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/text3d.h"
#include "engine/render/texture.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "garage/car_selector.h"

namespace paint {

using MaterialList = std::vector<std::shared_ptr<engine::Material>>;
using TextureList = std::vector<std::shared_ptr<engine::Texture>>;
using SliderRef = engine::Ref<engine::Slider>;

class ChangeColor final : public engine::Component {
    ENGINE_COMPONENT(ChangeColor)

    // ---- Body ----
    ENGINE_FIELD(engine::Color, Paint) = engine::Color::black(); // (R, G, B, 1), rebuilt on apply
    ENGINE_FIELD(MaterialList, Mat);                             // body material per car
    ENGINE_FIELD(float, R) = 0;
    ENGINE_FIELD(float, G) = 0;
    ENGINE_FIELD(float, B) = 0;
    ENGINE_FIELD(float, Glossiness) = 0;
    ENGINE_FIELD(float, Metallic) = 0;
    ENGINE_FIELD(TextureList, Livery);      // built-in liveries
    ENGINE_FIELD(int, SelectedLivery) = 0;  // built-in index, or 99 + painted slot
    // ---- Glass ----
    ENGINE_FIELD(engine::Color, Glass) = engine::Color::black(); // (gR, gG, gB, gA)
    ENGINE_FIELD(MaterialList, GMat);                            // glass per car; carries the windshield decal
    ENGINE_FIELD(float, gR) = 0;
    ENGINE_FIELD(float, gG) = 0;
    ENGINE_FIELD(float, gB) = 0;
    ENGINE_FIELD(float, gA) = 0; // opacity
    // ---- Wheels ----
    ENGINE_FIELD(engine::Color, Wheel1) = engine::Color::black();
    ENGINE_FIELD(MaterialList, w1Mat);
    ENGINE_FIELD(float, w1R) = 0;
    ENGINE_FIELD(float, w1G) = 0;
    ENGINE_FIELD(float, w1B) = 0;
    // ---- Neon ----
    ENGINE_FIELD(engine::Color, neon) = engine::Color::black();
    ENGINE_FIELD(MaterialList, Nmat);
    ENGINE_FIELD(float, nR) = 0;
    ENGINE_FIELD(float, nG) = 0;
    ENGINE_FIELD(float, nB) = 0;
    ENGINE_FIELD(float, NeonPulseSpeed) = 0; // brightness change per second; 0 or less: steady
    ENGINE_FIELD(float, Nintensity) = 0;     // current pulse brightness
    ENGINE_FIELD(engine::Color, PulseColor) = engine::Color::black();
    ENGINE_FIELD(bool, IsPulseAnimation) = false; // a pulse routine runs
    // ---- Smoke: no control changes them; confirm saves them ----
    ENGINE_FIELD(float, sR) = 0;
    ENGINE_FIELD(float, sG) = 0;
    ENGINE_FIELD(float, sB) = 0;
    // ---- Plate and windshield ----
    ENGINE_FIELD(std::shared_ptr<engine::Material>, PlateMaterial); // one for every car
    ENGINE_FIELD(TextureList, Plates);
    ENGINE_FIELD(int, PlateIndex) = 0;
    ENGINE_FIELD(std::vector<engine::Ref<engine::Text3D>>, PlateTexts); // per car
    ENGINE_FIELD(std::string, PlateTextValue) = "ZUK";                 // plate text to be saved
    ENGINE_FIELD(TextureList, Decals); // windshield decals; index 0 means none
    ENGINE_FIELD(int, DecalsIndex) = 0;
    ENGINE_FIELD(std::shared_ptr<engine::Texture>, CompleteAlpha); // fully transparent, shown on load for 0
    // ---- Sound, particles, panels ----
    ENGINE_FIELD(engine::Ref<engine::AudioSource>, AuSource); // replaced by PaintStart
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, ButtonSound);
    ENGINE_FIELD(std::shared_ptr<engine::AudioClip>, SprayLoadSound);
    ENGINE_FIELD(engine::ObjectRef, PaintPanel); // particles play only while it is shown
    ENGINE_FIELD(bool, UsePaintParticles) = true;
    ENGINE_FIELD(engine::Ref<engine::ParticleEmitter>, PaintParticles);
    ENGINE_FIELD(engine::Ref<engine::Text>, SectionText); // "Body" or "Details"
    ENGINE_FIELD(int, Section) = 1;                       // 1 body, 2 details
    ENGINE_FIELD(engine::ObjectRef, BodySection);
    ENGINE_FIELD(engine::ObjectRef, DetailsSection);
    ENGINE_FIELD(SliderRef, CarColorRed);
    ENGINE_FIELD(SliderRef, CarColorGreen);
    ENGINE_FIELD(SliderRef, CarColorBlue);
    ENGINE_FIELD(SliderRef, CarGloss);
    ENGINE_FIELD(SliderRef, CarMetal);
    ENGINE_FIELD(SliderRef, NeonRslider);
    ENGINE_FIELD(SliderRef, NeonGslider);
    ENGINE_FIELD(SliderRef, NeonBslider);
    ENGINE_FIELD(SliderRef, NeonPulseSlider); // may be empty
    ENGINE_FIELD(SliderRef, GlassRslider);
    ENGINE_FIELD(SliderRef, GlassGslider);
    ENGINE_FIELD(SliderRef, GlassBslider);
    ENGINE_FIELD(SliderRef, WheelRslider);
    ENGINE_FIELD(SliderRef, WheelGslider);
    ENGINE_FIELD(SliderRef, WheelBslider);
    ENGINE_FIELD(engine::Ref<engine::InputField>, PlateTextText);
    ENGINE_FIELD(engine::Ref<garage::CarSelector>, CarSelectorScript); // taken at start from the own object
    ENGINE_FIELD(int, CarSelected) = 0;

    void SetCarSelected(int index); // apply, load, refresh the controls
    void UpdateAllValues();         // colours onto the car's materials; starts or stops the pulse
    void LoadColor();               // the car's values from the store, then apply
    void UpdateUI();                // apply, then every slider and the plate field from the fields
    void ConfirmColor();            // button sound; every value of the car to the store, in order; apply

    void SetR(float v);
    void SetG(float v);
    void SetB(float v);
    void SetGloss(float v);
    void SetMetal(float v);
    void SetGlassR(float v);
    void SetGlassG(float v);
    void SetGlassB(float v);
    void SetGlassA(float v);
    void SetNeonR(float v);
    void SetNeonG(float v);
    void SetNeonB(float v);
    void SetNeonPulseSpeed(float v);
    void SetWheelR(float v);
    void SetWheelG(float v);
    void SetWheelB(float v);

    void SetLivery(int index); // a built-in livery, saved at once
    void PlateNext();
    void PlatePrevious();
    void PlateText(std::string text);
    void decalNext();
    void decalPrevious();
    void NextSection();
    void PaintStart();         // the own object's sound player takes the spray sound and plays it
    void PlayPaintParticles(); // spray in the body colour, while the paint panel is shown

    // Started and stopped only by UpdateAllValues: one full pulse (bright, dark, bright) lasts
    // 2 / NeonPulseSpeed seconds; follows CarSelected and the rate at every step.
    engine::Routine NeonPulseAnimation();

    void onStart() override;
    void operations(engine::OperationVisitor& o) override;

private:
    void setBodyTexture(std::shared_ptr<engine::Texture> texture);
    void setNeonColor(engine::Color color);
    void applySetter(float& field, float v);
    engine::RoutineHandle m_pulse;
};

} // namespace paint

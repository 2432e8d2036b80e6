/*
 * Fills one definition for the paint shop and one for the livery painter, then passes each to its
 * builder. The shop comes first because the painter takes the ChangeColor it returns, and the
 * panels come last because they need both results.
 */
#include "content/scenes/paint_garage.h"

#include "content/car_paint.h"
#include "content/interface_sounds.h"
#include "content/paint_art.h"
#include "content/paint_dressing.h"
#include "paint/paint_scene_parts.h"

namespace content {

namespace {

// Gives the centre of a face's rectangle as an offset from the middle of the unit square: a centre
// at (0.75, 0.25) becomes (0.25, -0.25).
engine::Vector2 zoneOf(BodyFace face) {
    const engine::Vector2 c = bodyFaceRect(face).centre();
    return {c.x - 0.5f, c.y - 0.5f};
}

} // namespace

void addPaintAndLivery(engine::SceneObject& garage, garage::CarSelector& selector,
                       const std::vector<engine::SceneObject*>& models, engine::Camera& view,
                       engine::SceneObject& canvas, engine::SceneObject& mainMenu) {
    registerStampTextures();
    paint::PaintShopDef shop;
    for (size_t i = 0; i < models.size(); ++i) {
        const CarPaint& p = carPaint(static_cast<int>(i));
        // A missing model still gets an entry, with a null plate, so an index into shop.cars stays
        // the car's index.
        engine::Text3D* plate = models[i] ? &dressGarageCar(*models[i], static_cast<int>(i)) : nullptr;
        shop.cars.push_back({p.body, p.glass, p.wheel, p.neon, plate});
    }
    shop.liveries = builtInLiveries();
    shop.plateMaterial = plateMaterial();
    shop.plates = plateTextures();
    shop.windshieldDecals = windshieldDecals();
    shop.clear = clearTexture();
    shop.button = interfaceSound("button");
    shop.spray = interfaceSound("spray");
    paint::ChangeColor& colors = paint::addPaintShop(garage, selector, shop);

    paint::PainterDef painter;
    painter.decals = stampDecals();
    painter.cursorPaint = stampDecals()[1]; // the ring: a brush outline
    painter.hood = zoneOf(BodyFace::Top);
    painter.left = zoneOf(BodyFace::Left);
    painter.right = zoneOf(BodyFace::Right);
    painter.front = zoneOf(BodyFace::Front);
    painter.back = zoneOf(BodyFace::Back);
    paint::TexturePainter& livery = paint::addLiveryPainter(garage, selector, colors, view, painter);

    paint::addPaintPanel(canvas, mainMenu, colors, liveryNames());
    paint::addLiveryPanel(canvas, mainMenu, livery);
}

} // namespace content

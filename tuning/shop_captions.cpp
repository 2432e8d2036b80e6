/*
 * Rewrites the shops' captions in each late frame from the shops' current state, keeping nothing
 * between frames. The body-kit caption joins the category name with the browsed part's place in
 * its list, while the performance caption is the name alone.
 */
#include "tuning/shop_captions.h"

namespace tuning {

namespace {

std::string nameOf(const std::vector<std::string>& names, int category) {
    return category >= 0 && category < static_cast<int>(names.size()) ? names[static_cast<size_t>(category)] : "";
}

// The case order must match TuningController::browsed, or count and index would describe different
// lists.
int partCount(TuningController::TuningCars& car, int category) {
    switch (category) {
    case 0:
        return static_cast<int>(car.FrontBumpers.size());
    case 1:
        return static_cast<int>(car.RearBumpers.size());
    case 2:
        return static_cast<int>(car.SideSkirts.size());
    case 3:
        return static_cast<int>(car.Hoods.size());
    case 4:
        return static_cast<int>(car.Roofs.size());
    case 5:
        return static_cast<int>(car.spoilers.size());
    case 6:
        return static_cast<int>(car.Wheels.size());
    default:
        return 0;
    }
}

} // namespace

std::string partCaption(const std::string& name, int index, int count) {
    if (count <= 0 || name.empty()) return name;
    return name + "  " + std::to_string(index + 1) + " / " + std::to_string(count);
}

void BodyKitCaption::onLateFrame() {
    TuningController* shop = Shop.get();
    engine::Text* caption = Caption.get();
    if (!shop || !caption) return;
    const int category = shop->CategorySelected;
    const int car = shop->TuningCarSelected;
    int count = 0, index = 0;
    // The shop can page past its seven part categories when it has more pictures, and browsed
    // would then answer with the wheel index. Such a category, or a car out of range, leaves count
    // at 0, so the name stands without numbers.
    if (car >= 0 && car < static_cast<int>(shop->TuningCar.size()) && category >= 0 &&
        category < TuningController::kCategoryCount) {
        count = partCount(shop->TuningCar[static_cast<size_t>(car)], category);
        index = shop->browsed(category);
    }
    caption->text = partCaption(nameOf(Names, category), index, count);
}

void PerformanceCaption::onLateFrame() {
    PerformanceTuning* shop = Shop.get();
    engine::Text* caption = Caption.get();
    if (!shop || !caption) return;
    caption->text = nameOf(Names, shop->CategorySelected);
}

} // namespace tuning

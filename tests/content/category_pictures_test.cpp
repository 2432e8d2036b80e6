/*
 * Draws each category's picture by name and checks its pixels: a clear corner, a moderate share of
 * the accent colour, and bytes unlike those of the other pictures. It then checks that
 * registration puts the pictures into the texture library, where they are found by the same names,
 * and that registering again keeps what is there.
 */
#include "content/category_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/render/texture_library.h"
#include "engine/ui/widget_builders.h"

namespace {

// Share of the picture's pixels within 0.1 of `c` in every channel (alpha above one half).
float shareNear(const engine::Texture& t, engine::Color c) {
    int near = 0;
    for (const engine::Color p : t.getPixels())
        near += p.a > 0.5f && std::abs(p.r - c.r) < 0.1f && std::abs(p.g - c.g) < 0.1f && std::abs(p.b - c.b) < 0.1f;
    // Divides by the whole area, transparent pixels included, so clear corners lower the share. In
    // a 100 x 100 picture, 250 matching pixels give 0.025.
    return static_cast<float>(near) / static_cast<float>(t.width() * t.height());
}

TEST(CategoryPictures, EveryCategoryHasItsOwnPictureWithTheAccentOnIt) {
    std::vector<std::string> names = content::bodyKitPictureNames();
    for (const std::string& n : content::performancePictureNames()) names.push_back(n);
    EXPECT_EQ(content::bodyKitPictureNames().size(), 7u);
    EXPECT_EQ(content::performancePictureNames().size(), 5u);
    // Holds the raw pixel bytes, so a single differing byte makes two pictures distinct; the set
    // ends up smaller than the name list if two are identical.
    std::set<std::vector<uint8_t>> distinct;
    const std::filesystem::path artefacts = std::filesystem::current_path() / "category-pictures";
    std::filesystem::create_directories(artefacts);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto picture = content::drawCategoryPicture(name);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), content::kPictureSize);
        EXPECT_EQ(picture->getPixel(0, 0).a, 0) << "a rounded, transparent corner";
        const float accent = shareNear(*picture, engine::kWidgetStyle.accent);
        EXPECT_GT(accent, 0.01f) << "the part is picked out";
        EXPECT_LT(accent, 0.5f) << "... and is not the whole picture";
        distinct.insert(std::vector<uint8_t>(picture->data().begin(), picture->data().end()));
        // Kept beside the test for a look at them (not compared: the test above is the check).
        std::string file = name.substr(name.find('/') + 1) + ".png";
        // The file takes the part of the name after the slash, so "Tuning/Hood" becomes Hood.png;
        // a name without a slash would be used whole.
        EXPECT_TRUE(picture->savePngFile(artefacts / file));
    }
    EXPECT_EQ(distinct.size(), names.size()) << "no two categories share a picture";
    // An unknown name gives null, not a blank picture.
    EXPECT_EQ(content::drawCategoryPicture("Tuning/Exhaust"), nullptr);
}

TEST(CategoryPictures, RegisteringMakesThemSpritesOnce) {
    content::registerCategoryPictures();
    auto hood = engine::findTexture("Tuning/Hood");
    ASSERT_TRUE(hood);
    content::registerCategoryPictures();
    EXPECT_EQ(engine::findTexture("Tuning/Hood"), hood) << "not drawn again";
    EXPECT_TRUE(engine::findTexture("Tuning/Nitrous"));
}

} // namespace

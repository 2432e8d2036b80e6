/*
 * Checks how a slider turns a requested value into a stored one and when it reports that. A
 * request is rounded if whole numbers are on, clamped to the range and compared with the current
 * value, and only a real change reaches the receiver. Changes to the range or to whole numbers can
 * move the value too, and then fire in the same way.
 */
#include "ui_fixture.h"

#include <cmath>

using namespace engine;
using namespace uitest;
using ::testing::ElementsAre;

namespace {

class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        slider = &SceneObject::create("Slider").addComponent<Slider>();
        slider->onValueChanged.push_back(bind(*receiver, "SetRed"));
    }
    Slider* slider = nullptr;
};

TEST_F(SliderTest, SetValueClampsRoundsAndFiresOnlyOnChange) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float start, set;
        float expected;
        bool fires;
    };
    // Rounding comes before clamping: in the range 0.2 to 0.8, 0.6 rounds to 1 and is then clamped
    // to 0.8, which is not whole. Range ends may come in either order, so 12 in the range 10 to 0
    // still gives 10. A tie goes to the even number, 2.5 to 2.
    const Case cases[] = {
        {"inside", 0, 10, false, 2, 3.5f, 3.5f, true},
        {"same value again", 0, 10, false, 3.5f, 3.5f, 3.5f, false},
        {"above max", 0, 10, false, 2, 12, 10, true},
        {"below min", -5, 5, false, 0, -9, -5, true},
        {"clamped to where it already is", 0, 10, false, 10, 99, 10, false},
        {"whole numbers round", 0, 10, true, 0, 3.6f, 4, true},
        {"whole numbers: half to even", 0, 10, true, 0, 2.5f, 2, true},
        {"whole numbers: rounds to the same", 0, 10, true, 4, 4.2f, 4, false},
        {"reversed range", 10, 0, false, 5, 12, 10, true},
        {"empty range", 3, 3, false, 3, 7, 3, false},
        {"whole numbers, no whole number inside", 0.2f, 0.8f, true, 0.2f, 0.6f, 0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider->setWholeNumbers(c.whole);
        slider->setRange(c.min, c.max);
        slider->setValueWithoutNotify(c.start);
        // Preparing the case may itself have moved the value and fired, so those calls are dropped
        // before the one under test.
        receiver->take();
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
        if (c.fires) {
            EXPECT_THAT(receiver->take(), ElementsAre("SetRed " + formatFloat(c.expected)));
        } else {
            EXPECT_TRUE(receiver->take().empty());
        }
    }
}

TEST_F(SliderTest, NarrowingTheRangeMovesTheValueAndFires) {
    slider->setRange(0, 500);
    slider->setValue(400);
    receiver->take();
    slider->setMaxValue(300);
    EXPECT_FLOAT_EQ(slider->value(), 300);
    EXPECT_THAT(receiver->take(), ElementsAre("SetRed 300"));
    slider->setMinValue(-100); // widening leaves the value alone
    EXPECT_TRUE(receiver->take().empty());
    slider->setValue(12.7f);
    slider->setWholeNumbers(true);
    EXPECT_FLOAT_EQ(slider->value(), 13);
    // 12.7 fires when set; switching to whole numbers then moves it to 13 and fires again.
    EXPECT_THAT(receiver->take(), ElementsAre("SetRed 12.7", "SetRed 13"));
}

TEST_F(SliderTest, NormalizedValueMapsTheRangeForTheHandle) {
    slider->setRange(100, 300);
    // A quarter of the way from 100 to 300 is 100 + 0.25 * 200 = 150.
    slider->setNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 150);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    slider->setRange(300, 100); // reversed: 0 is still minValue
    // The value is still 150, now measured from 300 down to 100: (150 - 300) / (100 - 300) = 0.75.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.75f);
    // A range of no width would divide by zero; the position is defined as 0.
    slider->setRange(5, 5);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
}

TEST_F(SliderTest, NotANumberIsRefused) {
    slider->setValue(0.5f);
    receiver->take();
    takeLog();
    slider->setValue(std::nanf(""));
    slider->setMaxValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(slider->maxValue(), 1);
    EXPECT_TRUE(receiver->take().empty());
    // One line for each refused call; neither the value nor the maximum, still at its default 1,
    // has moved.
    EXPECT_EQ(takeLog().size(), 2u);
}

} // namespace

/*
 * Runs console scripts against the Sandbox scene and compares what they print, the exit code and
 * the error text. A fixture wires the console to simple hooks that run engine frames with chosen
 * lengths and record key commands, so a test controls time and sees what reached the devices. One
 * test uses the hooks from openDevices instead, to follow axis values down to the components that
 * read them. Scene, clock, log sink and save store are global, so tests that change the time
 * scale, sink or store put them back before they end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

#include "content/scenes/register_scenes.h"
#include "engine/app/console.h"
#include "engine/app/devices.h"
#include "engine/core/detail/frame.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/save/save_store.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using namespace engine::app;

namespace {

// Loads a new Sandbox before the test body and keeps what the hooks saw in members, so a test can
// look at them after run() has returned. Calling run() more than once in a test carries on with
// the same scene, clock and key list.
class ConsoleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Tests still write and read through saveStore() after this, so installing null leaves a
        // usable store. The scenes have to be registered before loadNow can find Sandbox by name.
        installSaveStore(nullptr);
        content::registerScenes();
        Scenes::loadNow("Sandbox");
    }

    // Runs a script; returns standard output, and the exit code through `code`.
    std::string run(const std::string& script, int* code = nullptr) {
        std::ostringstream out;
        ConsoleDevices devices;
        devices.runFrame = [this] {
            // The lengths repeat in a cycle: with four entries, frame 4 uses entry 0 again, so a
            // slow first entry comes back on each fourth frame. The index is taken before
            // framesRun goes up, and framesRun stays as it is between runs unless a test resets
            // it.
            const float seconds = frameLengths.empty() ? 1.0f / 60.0f : frameLengths[framesRun % frameLengths.size()];
            ++framesRun;
            detail::runFrame(seconds);
        };
        devices.key = [this](std::string_view k, bool down) {
            // Recorded before the name is judged, so a refused key shows up in the list too.
            // Returning false is how the hook reports an unknown key, which the console turns into
            // its own error.
            keys.push_back(std::string(k) + (down ? " down" : " up"));
            return k != "NoSuchKey";
        };
        devices.pressKey = [this](std::string_view k) {
            keys.push_back(std::string(k) + " press");
            return true;
        };
        // Drops the value and judges just the name. A script line such as "axis Vertical 1.5" can
        // therefore fail here only if the console checks the range itself.
        devices.axis = [](std::string_view a, float) { return a == "Vertical" || a == "Horizontal"; };
        Console console(devices, out);
        std::istringstream in(script);
        int c = console.runScript(in);
        if (code) *code = c;
        // Copied out because the console is gone once run() returns.
        lastError = console.error();
        return out.str();
    }
    std::vector<std::string> keys;
    std::string lastError;
    std::vector<float> frameLengths; // real seconds of each frame in turn; empty: 1/60 each
    size_t framesRun = 0;
};

TEST_F(ConsoleTest, QueriesPrintExactlyTheirValuesInOrder) {
    const std::string out = run(R"(# comments and blank lines are skipped

get Spinner Spinner.Speed
set Spinner Spinner.Speed 45.5
get Spinner Spinner.Speed
call Spinner Spinner.Reverse
get Spinner Spinner.Speed
get Blinker Blinker.Lamp
get Blinker Blinker.Lamp.active
get @Player name
get Spinner Transform.position
get Spinner active
)");
    // The set and call lines print nothing; their effect shows in the next get: 90, then 45.5,
    // then -45.5 after Reverse. A reference field prints the path of its object, while going one
    // step further to .active prints that object's state.
    EXPECT_EQ(out, "90\n45.5\n-45.5\nBlinker/Lamp\ntrue\nPlayer\n(0, 0, 0)\ntrue\n");
}

TEST_F(ConsoleTest, FramesAndSecondsAdvanceGameTime) {
    // The advances add up within one script: the clock is read after 1 and after 2 seconds, the
    // blinks after 1 + 1 + 0.5 = 2.5 seconds.
    const std::string out = run("seconds 1\nget Clock Clock.Ticks\nframes 60\nget Clock Clock.Ticks\n"
                                "seconds 0.5\nget Blinker Blinker.Blinks\n");
    // The clock starts ticking a second after its first frame; the lamp blinks every half second.
    EXPECT_EQ(out, "0\n1\n4\n");
}

TEST_F(ConsoleTest, TemplatesInstantiateWithTheirOwnReferences) {
    const std::string out = run("call Spawner Spawner.Spawn\ncall Spawner Spawner.Spawn\n"
                                "get Crate2 Crate.Lid\nget Crate2 Crate.Number\nget Spawner Spawner.Last\n"
                                "get Crate1 Transform.position\n"
                                "call Spawner Spawner.SpawnLater 0.5\nseconds 0.5\nget Spawner Spawner.Spawned\n");
    // Crate.Lid must name the lid under Crate2, not the one of the template or of Crate1, so
    // references inside a copy have to point into that copy. The final 3 counts the two direct
    // spawns and the delayed one, which is due within the half second that the script lets pass.
    EXPECT_EQ(out, "Crate2/Lid\n2\nCrate2\n(0, 0, 7)\n3\n");
}

TEST_F(ConsoleTest, QuotedArgumentsHoldSpacesAndEmptyStrings) {
    // The raw string needs its own delimiter x because the text holds a closing parenthesis
    // followed by a quote, which would end a plain raw string early.
    auto words = splitConsoleLine(R"x(set Garage CheatController.CheatField.text "ProperCode :)" "" "a \"q\" b")x");
    ASSERT_TRUE(words);
    EXPECT_THAT(*words, ::testing::ElementsAre("set", "Garage", "CheatController.CheatField.text", "ProperCode :)",
                                               "", "a \"q\" b"));
    // An unclosed quote gives no words at all rather than a last word that runs to the end of the
    // line.
    EXPECT_FALSE(splitConsoleLine("set X Y.z \"open"));
}

TEST_F(ConsoleTest, SaveGetPrintsTypeAndValue) {
    const std::string out = run("save get Money\nsave set Money int 5\nsave get Money\nsave set Gloss float 0.5\n"
                                "save get Gloss\nsave set Plate_Text0 string \"Z K\"\nsave get Plate_Text0\n");
    // The type is printed in front of the value, and a string comes back without the quotes that
    // held it together in the script. A missing key prints none, so the first line also shows that
    // Money was not there beforehand.
    EXPECT_EQ(out, "none\nint 5\nfloat 0.5\nstring Z K\n");
    EXPECT_EQ(saveStore().readInt("Money", 0), 5);
}

TEST_F(ConsoleTest, KeyCommandsReachTheKeyHooks) {
    run("key down W\nkey up W\nkey press Escape\n");
    // A press arrives through its own hook as one event, not as a down followed by an up.
    EXPECT_THAT(keys, ::testing::ElementsAre("W down", "W up", "Escape press"));
}

// Reads the two axes once per frame, as driving code does.
class AxisReader : public Component {
    ENGINE_COMPONENT(AxisReader)
public:
    // One entry is added per frame, so the index is the number of frames the script had run
    // before.
    std::vector<float> vertical, horizontal;
    void onFrame() override {
        vertical.push_back(Input::getAxis("Vertical"));
        horizontal.push_back(Input::getAxis("Horizontal"));
    }
};

TEST_F(ConsoleTest, AxisHoldsWhatComponentsReadUntilZeroLetsGo) {
    // The headless run's own input wiring, not a stand-in: what `revline --headless --script` does.
    std::unique_ptr<Devices> input = openDevices(true, ".");
    ConsoleDevices devices = input->consoleHooks();
    // Replaces frame running with a fixed 1/60 second, so the key's ramp moves by a known 3 / 60 =
    // 0.05 per frame.
    devices.runFrame = [] { detail::runFrame(1.0f / 60.0f); };
    const AxisReader& reader = SceneObject::create("AxisReader").addComponent<AxisReader>();
    std::ostringstream out;
    Console console(devices, out);
    std::istringstream script("axis Vertical 0.75\nframes 3\n"
                              "axis Horizontal -0.4\nkey down W\nframes 2\n" // a hold wins over the key
                              "axis Vertical 0\nframes 1\n"                   // 0 lets go: the key's ramp shows
                              "key up W\naxis Horizontal 0\nframes 2\n");
    ASSERT_EQ(console.runScript(script), 0) << console.error();

    // Held values are exact from the first frame on (no smoothing towards them); once let go, Vertical is the
    // key's own value again, which rose 3 units a second behind the hold and falls the same way after key up.
    using ::testing::FloatNear;
    using ::testing::Pointwise;
    // Eight entries for 3 + 2 + 1 + 2 frames. W is down during frames 4 and 5 behind the hold and
    // during frame 6 in the open, so the first free value is 3 * 0.05 = 0.15; after key up it
    // drops to 0.10 and 0.05. Horizontal has no key behind it and goes straight from -0.4 to 0.
    EXPECT_THAT(reader.vertical, Pointwise(FloatNear(1e-6f), std::vector<float>{0.75f, 0.75f, 0.75f, 0.75f, 0.75f,
                                                                                  0.15f, 0.10f, 0.05f}));
    EXPECT_THAT(reader.horizontal,
                Pointwise(FloatNear(1e-6f), std::vector<float>{0, 0, 0, -0.4f, -0.4f, -0.4f, 0, 0}));
    EXPECT_EQ(Input::getAxis("Vertical"), reader.vertical.back()) << "components read what Input reports";
}

TEST_F(ConsoleTest, EveryKindOfMistakeStopsTheScriptWithOneErrorAndExitOne) {
    struct Case {
        const char* line;
        const char* expected; // part of the error line
    };
    // The accepted limit for seconds is a day, 24 * 60 * 60 = 86400, so 86401 is the first whole
    // number past it. The nan cases matter because a nan compares false with both ends of a range,
    // and a check written as "too small or too large" would let it through.
    const Case cases[] = {
        {"get Nobody Spinner.Speed", "unknown object 'Nobody'"},
        {"get Spinner Wheel.Speed", "unknown component or field 'Wheel'"},
        {"get Spinner Spinner.Sped", "unknown field 'Sped'"},
        {"set Spinner Spinner.Speed fast", "cannot set"},
        {"call Spinner Spinner.Fly", "unknown operation 'Fly'"},
        {"call Spinner Rocket.Fly", "unknown component 'Rocket'"},
        {"click Spinner", "no Button"},
        {"scene Nowhere", "unknown scene 'Nowhere'"},
        {"key down NoSuchKey", "unknown key 'NoSuchKey'"},
        {"axis Sideways 1", "unknown axis 'Sideways'"},
        {"frames lots", "usage: frames"},
        // Past a day of game time a run could never end; 1e20 once overflowed a frame count.
        {"seconds 1e20", "usage: seconds"},
        {"seconds 86401", "usage: seconds"},
        {"seconds inf", "usage: seconds"},
        {"seconds nan", "usage: seconds"},
        {"seconds -1", "usage: seconds"},
        {"axis Vertical 1e30", "usage: axis"},
        {"axis Vertical 1.5", "usage: axis"},
        {"axis Vertical nan", "usage: axis"},
        {"axis Vertical -inf", "usage: axis"},
        {"save set Money long 5", "type must be"},
        {"screenshot shot.png", "screenshot needs a window"},
        {"dance", "unknown command 'dance'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int code = 0;
        // The second line would print the spinner's speed if the script went on, so empty output
        // proves that it stopped at the first.
        const std::string out = run(std::string(c.line) + "\nget Spinner Spinner.Speed\n", &code);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(out, "") << "nothing after the error runs";
        EXPECT_THAT(lastError, ::testing::HasSubstr(c.expected));
        EXPECT_THAT(lastError, ::testing::HasSubstr("line 1"));
    }
}

TEST_F(ConsoleTest, QuitEndsTheScriptWithSuccess) {
    // Starts at 1 so that the expected 0 has to come from the run.
    int code = 1;
    const std::string out = run("get Clock Clock.Ticks\nquit\nget Clock Clock.Ticks\n", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "0\n");
}

TEST_F(ConsoleTest, SceneReloadsAtOnce) {
    // No frame runs between the scene line and the get, so the reload must be complete before the
    // next command is read.
    const std::string out = run("set Spinner Spinner.Speed 1\nscene Sandbox\nget Spinner Spinner.Speed\n");
    EXPECT_EQ(out, "90\n");
}

// In a window frames take what they take: one slow frame (a screenshot, a hitch) must not set the
// pace of the rest, and a slowed game is not a paused one.
TEST_F(ConsoleTest, SecondsCountsTheGameTimeFramesReallyAdd) {
    struct Case {
        const char* name;
        std::vector<float> frameLengths;
        float timeScale;
        float seconds;
    };
    // In the second case, a frame count worked out from the first frame would be 2 / 0.3, about 7
    // frames, which add up to only some 0.64 seconds. At a quarter speed, one game second takes
    // 240 frames of 1/60. In the last case the first frame alone lasts 5 real seconds, so the
    // upper bound below holds only if the engine limits how much game time a single frame adds.
    const Case cases[] = {
        {"steady frames", {}, 1.0f, 1.5f},
        {"a slow frame first, then fast ones", {0.3f, 1.0f / 120, 1.0f / 120, 1.0f / 120}, 1.0f, 2.0f},
        {"slowed to a quarter", {}, 0.25f, 1.0f},
        {"a long stall", {5.0f, 1.0f / 60}, 1.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings game time back near zero for this case, so Time::time() can be compared with the
        // target directly. The scene has to be loaded again afterwards; its registration survives
        // the reset.
        detail::resetEngine();
        Scenes::loadNow("Sandbox");
        frameLengths = c.frameLengths;
        framesRun = 0;
        Time::setTimeScale(c.timeScale);
        int code = 1;
        run("seconds " + std::to_string(c.seconds) + "\n", &code);
        EXPECT_EQ(code, 0);
        // The small allowance covers rounding from adding up many float frame lengths.
        EXPECT_GE(Time::time() + 1e-5f, c.seconds);
        EXPECT_LT(Time::time(), c.seconds + 0.34f) << "ran past the target by more than a frame";
    }
    Time::setTimeScale(1);
}

TEST_F(ConsoleTest, SecondsGivesUpOnAPausedGameWithOneLine) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it is taken out again before the test
    // ends.
    setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    Time::setTimeScale(0);
    int code = 1;
    run("seconds 1e3\nseconds 0.5\n", &code);
    setLogSink({});
    Time::setTimeScale(1);
    EXPECT_EQ(code, 0) << "a pause is not a script error";
    // Each of the two commands gives up after 2 seconds of 1/60 frames, 120 apiece. Counting from
    // the target would have run 60000 frames for the first command alone.
    EXPECT_EQ(framesRun, 240u) << "two seconds of frames each, not a count from the target";
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("CONSOLE: seconds 1e3: game time is paused"));
}

// A tool must not take a value the store refused as saved.
TEST_F(ConsoleTest, SaveSetTheStoreRefusesStopsTheScript) {
    // mkdtemp writes the chosen name over the X characters, so the pattern must be a string that
    // can be changed.
    std::string pattern = (std::filesystem::temp_directory_path() / "console_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    installSaveStore(SaveStore::open(dir / "progress.db"));
    // Written before the limit is set: it gives the write-ahead log a size to cap at, and leaves
    // an older value to check for after the refusal.
    saveStore().writeInt("Money", 100);

    // The disk is full: no file may grow past what the log holds now.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the store can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    rlimit capped = saved;
    capped.rlim_cur = std::filesystem::file_size(dir / "progress.db-wal");
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &capped), 0);
    int code = 0;
    const std::string out = run("save set Money int 5\nsave get Money\n", &code);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Comes after the limit is lifted, so no write can meet the cap while the default action is
    // back in force.
    std::signal(SIGXFSZ, oldHandler);
    setLogSink({});

    EXPECT_EQ(code, 1);
    EXPECT_EQ(out, "") << "nothing after the refusal runs";
    EXPECT_THAT(lastError, ::testing::HasSubstr("save set: the store refused to save Money"));
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0], ::testing::StartsWith("SAVE: could not save"));
    // The refused 5 must not show up in memory either: a reader still gets the last value that was
    // saved.
    EXPECT_EQ(saveStore().readInt("Money", 0), 100);
    // Takes the store off the folder before the folder is deleted.
    installSaveStore(nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace

// Livery files: names, folder, atomic replacement, and what reading refuses.
#include "paint/livery_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/render/texture.h"
#include "tests/paint/paint_fixture.h"

using namespace paint;
using painttest::readBytes;
using painttest::WorkingDirectory;
namespace fs = std::filesystem;

namespace {

class LiveryFiles : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cwd = std::make_unique<WorkingDirectory>();
    }
    void TearDown() override {
        cwd.reset();
        EngineTest::TearDown();
    }
    static engine::Texture picture(int w, int h) {
        engine::Texture t(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t.setPixel(x, y, {x / float(w), y / float(h), 0.25f, 1});
        return t;
    }
    std::unique_ptr<WorkingDirectory> cwd;
};

const fs::path kSuite = fs::path(REVLINE_SHARED_TESTDATA) / "pngsuite";

} // namespace

// The last digit is the slot, the digits before it the car; a built-in livery's negative "slot" too.
TEST_F(LiveryFiles, NamesJoinCarAndSlotWithoutSeparators) {
    struct Case {
        int car, slot;
        const char* name;
    };
    const Case cases[] = {{3, 0, "Livery_30.png"},  {12, 3, "Livery_123.png"}, {1, 2, "Livery_12.png"},
                          {12, 0, "Livery_120.png"}, {7, 2, "Livery_72.png"},   {3, -99, "Livery_3-99.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(liveryFileName(c.car, c.slot), c.name);
        // The folder is the working directory's "Livery", joined by the platform's separator: no
        // backslash in a name on this system.
        EXPECT_EQ(liveryPath(c.car, c.slot), fs::current_path() / "Livery" / c.name);
        EXPECT_EQ(liveryPath(c.car, c.slot).string().find('\\'), std::string::npos);
    }
}

TEST_F(LiveryFiles, WrittenThenReadBackPixelForPixel) {
    const engine::Texture original = picture(64, 32);
    ASSERT_FALSE(fs::exists(liveryFolder()));
    ASSERT_TRUE(writeLivery(original, 4, 5)); // the folder is created on the way
    ASSERT_TRUE(fs::is_regular_file(liveryFolder() / "Livery_45.png"));
    const auto back = readLivery(4, 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 64);
    EXPECT_EQ(back->height(), 32);
    EXPECT_TRUE(std::equal(back->data().begin(), back->data().end(), original.data().begin()));
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(liveryFolder())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "Livery_45.png");
    }
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(LiveryFiles, MissingFolderOrFileReadsAsNothingSilently) {
    EXPECT_EQ(readLivery(0, 0), nullptr); // no folder at all
    fs::create_directories(liveryFolder());
    EXPECT_EQ(readLivery(0, 1), nullptr); // folder, no file
    EXPECT_TRUE(logLines.empty());
}

// A save the disk refuses leaves the slot's older file whole.
TEST_F(LiveryFiles, FailedWriteKeepsTheOldLivery) {
    ASSERT_TRUE(writeLivery(picture(2, 2), 2, 1)); // small enough for the limit below
    const std::vector<uint8_t> before = readBytes(liveryFolder() / "Livery_21.png");
    {
        painttest::FileSizeLimit full(200); // the new livery does not fit
        EXPECT_FALSE(writeLivery(picture(64, 64), 2, 1));
    }
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].rfind("LIVERY: cannot write Livery_21.png", 0), 0u) << logLines[0];
    EXPECT_EQ(readBytes(liveryFolder() / "Livery_21.png"), before);
    for (const auto& entry : fs::directory_iterator(liveryFolder()))
        EXPECT_EQ(entry.path().filename(), "Livery_21.png") << "the temporary file is gone";
    EXPECT_TRUE(writeLivery(picture(64, 64), 2, 1));
    EXPECT_NE(readBytes(liveryFolder() / "Livery_21.png"), before);

    // An empty texture never reaches the disk either.
    logLines.clear();
    EXPECT_FALSE(writeLivery(engine::Texture(), 2, 1));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].rfind("LIVERY: nothing to save", 0), 0u);
}

TEST_F(LiveryFiles, OversizedOrBrokenFilesAreRefusedWithALine) {
    fs::create_directories(liveryFolder());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    engine::Texture wide(4097, 2, engine::Color::white());
    engine::Texture tall(2, 4097, engine::Color::white());
    const Case cases[] = {
        {"wider than 4096", wide.encodeToPng()},
        {"taller than 4096", tall.encodeToPng()},
        {"not a PNG", std::vector<uint8_t>(300, 'x')},
        {"cut short", [] {
             auto png = engine::Texture(64, 64, engine::Color::red()).encodeToPng();
             png.resize(png.size() / 2);
             return png;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        std::ofstream(liveryFolder() / "Livery_03.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(readLivery(0, 3), nullptr);
        ASSERT_EQ(logLines.size(), 2u); // the decoder's IMAGE line, then what the livery does about it
        EXPECT_EQ(logLines[0].rfind("IMAGE: Livery_03.png: ", 0), 0u) << logLines[0];
        EXPECT_EQ(logLines[1].rfind("LIVERY: Livery_03.png", 0), 0u) << logLines[1];
    }
    // 4096 itself is allowed.
    std::vector<uint8_t> edge = engine::Texture(4096, 1, engine::Color::white()).encodeToPng();
    std::ofstream(liveryFolder() / "Livery_04.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(edge.data()), static_cast<std::streamsize>(edge.size()));
    EXPECT_NE(readLivery(0, 4), nullptr);
}

// Every PngSuite file as a livery: the valid ones decode, the 14 corrupt ones are refused.
TEST_F(LiveryFiles, PngSuiteAsLiveries) {
    if (!fs::is_directory(kSuite)) GTEST_SKIP() << "PngSuite not found beside the project (" << kSuite << ")";
    fs::create_directories(liveryFolder());
    int corrupt = 0, decoded = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSuite)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(entry.path().lexically_relative(kSuite).string());
        fs::copy_file(entry.path(), liveryFolder() / "Livery_00.png", fs::copy_options::overwrite_existing);
        logLines.clear();
        const auto texture = readLivery(0, 0);
        if (name[0] == 'x') {
            ++corrupt;
            EXPECT_EQ(texture, nullptr);
            EXPECT_FALSE(logLines.empty());
        } else {
            ++decoded;
            ASSERT_NE(texture, nullptr) << (logLines.empty() ? "" : logLines[0]);
            EXPECT_GT(texture->width(), 0);
        }
    }
    EXPECT_EQ(corrupt, 14);
    EXPECT_GT(decoded, 150);
}

// The content watch behind `play --watch`: a saved file reloads once it has settled, a file
// still being written waits for its writer, editors' side files change nothing, and the
// problems a reload finds are kept (for the window) until a sound change clears them. The
// times are given, so the settling is tested without waiting; the notifications themselves
// are the system's, queued as each write returns.
#include "desktop/content_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "desktop/hud.h"
#include "support/test_dir.h"

namespace gobble::desktop {
namespace {

namespace fs = std::filesystem;

class ContentWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = gobble::testing::FreshTestDir("gobble-content-watch");
        fs::create_directories(dir / "scenes");
        Write("scenes/level_01.json", "{}");
        watch = std::make_unique<ContentWatch>(dir, [this] {
            ++calls;
            return answer;
        });
        ASSERT_TRUE(watch->watching());
    }
    void TearDown() override {
        watch.reset();
        fs::remove_all(dir);
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir / file) << text;
    }
    // Frames at the given time and just after the settling time from it.
    void Settle(double t) {
        watch->AtFrameBoundary(t);
        watch->AtFrameBoundary(t + ContentWatch::kSettleSeconds + 0.01);
    }

    fs::path dir;
    std::unique_ptr<ContentWatch> watch;
    int calls = 0;
    std::vector<content::Problem> answer;
};

TEST_F(ContentWatchTest, ASavedFileReloadsOnceItHasSettled) {
    watch->AtFrameBoundary(1.0);
    EXPECT_EQ(calls, 0) << "nothing changed yet";
    Write("scenes/level_01.json", "{\"objects\": []}");
    watch->AtFrameBoundary(2.0);
    watch->AtFrameBoundary(2.1);
    EXPECT_EQ(calls, 0) << "not before the change has settled";
    watch->AtFrameBoundary(2.0 + ContentWatch::kSettleSeconds + 0.01);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watch->reloads(), 1);
    watch->AtFrameBoundary(5.0);
    EXPECT_EQ(calls, 1) << "one change, one reload";
}

TEST_F(ContentWatchTest, AFileStillOpenForWritingIsReadOnlyOnceItsWriterClosesIt) {
    {
        std::ofstream half(dir / "scenes" / "level_01.json");
        half << "{\"objects\": [" << std::flush;  // half written, still open
        Settle(1.0);
        watch->AtFrameBoundary(2.0);
        EXPECT_EQ(calls, 0) << "a half-written file is not read";
        half << "]}" << std::flush;
    }
    Settle(2.5);
    EXPECT_EQ(calls, 1) << "read once whole";
}

TEST_F(ContentWatchTest, AWriterThatNeverClosesIsReadAfterAWhile) {
    std::ofstream open(dir / "scenes" / "level_01.json");
    open << "{}" << std::flush;
    Settle(1.0);
    EXPECT_EQ(calls, 0);
    watch->AtFrameBoundary(1.0 + ContentWatch::kLongestWrite + 0.01);
    EXPECT_EQ(calls, 1);
}

TEST_F(ContentWatchTest, SideFilesOfEditorsAndPicturesChangeNothing) {
    for (const char* side : {"scenes/.level_01.json.swp", "scenes/level_01.json~",
                             "scenes/#level_01.json#", "scenes/notes.txt", "picture.png"})
        Write(side, "x");
    Settle(1.0);
    EXPECT_EQ(calls, 0);
}

TEST_F(ContentWatchTest, FilesInFoldersMadeWhileWatchingCountToo) {
    fs::create_directories(dir / "prefabs");
    watch->AtFrameBoundary(1.0);  // the new folder is seen and watched
    Write("prefabs/crate.json", "{}");
    Settle(2.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(ContentWatchTest, ProblemsAreKeptUntilASoundChangeClearsThem) {
    answer = {{"content/scenes/level_01.json", "/objects/3", "expected an object"}};
    Write("scenes/level_01.json", "{");
    Settle(1.0);
    ASSERT_EQ(watch->problems().size(), 1u);
    EXPECT_EQ(watch->problems()[0], "content/scenes/level_01.json: /objects/3: expected an object");
    EXPECT_EQ(watch->reloads(), 0);
    // The panel names the problem, whole, across its lines.
    std::string shown;
    for (const OverlayItem& item : ContentProblemPanel(watch->problems())) shown += item.text;
    EXPECT_NE(shown.find("/objects/3: expected an object"), std::string::npos) << shown;

    answer.clear();
    Write("scenes/level_01.json", "{}");
    Settle(2.0);
    EXPECT_TRUE(watch->problems().empty());
    EXPECT_EQ(watch->reloads(), 1);
}

}  // namespace
}  // namespace gobble::desktop

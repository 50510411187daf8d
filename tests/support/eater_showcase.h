#pragma once
// The five-eater showcase (tests/fixtures/eaters/eater_showcase.json) built headless from a
// copy of the game's content whose scene list holds the showcase alone: five eater prefab
// instances "Eater1" ... "Eater5" with their mouth stacks under "/Finale", and timers that
// open every mouth at 0.5 s and start the eating at 1.4 s (`openAt` and `eatAt` move them).
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_types.h"
#include "platform/content/content.h"
#include "platform/scene/scene.h"
#include "platform/temp_dir.h"

namespace gobble::testing {

class EaterShowcase {
  public:
    explicit EaterShowcase(float openAt = 0.5f, float eatAt = 1.4f) {
        namespace fs = std::filesystem;
        RegisterGameTypes();
        const fs::path source(GOBBLE_SOURCE_DIR);
        fs::path root = dir_.path() / "content";
        fs::copy(source / "content", root, fs::copy_options::recursive);
        std::ifstream in(source / "tests/fixtures/eaters/eater_showcase.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        for (auto& o : scene["objects"]) {
            if (!o.contains("components")) continue;
            for (auto& c : o["components"]) {
                if (c["type"] != "IntEventTimer") continue;
                c["fields"]["at"] = c["fields"]["gameEvent"] == "OpenEaterMouth" ? openAt : eatAt;
            }
        }
        WriteFile(root / "scenes/eater_showcase.json", scene.dump());
        WriteFile(root / "scenes.json", R"({"scenes": ["scenes/eater_showcase.json"]})");
        content_ = content::Content::Open(root, problems);
        if (content_) built = content_->BuildScene(engine, 0, problems);
    }

    std::string Problems() const {
        std::string s;
        for (const auto& p : problems) s += p.ToString() + "\n";
        return s;
    }

    Engine engine;
    std::vector<content::Problem> problems;
    bool built = false;

  private:
    TempDir dir_;
    std::unique_ptr<content::Content> content_;
};

}  // namespace gobble::testing

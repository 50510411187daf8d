/*
 * Plays the sauce game end to end on a small rig: a zone on the track asks for a sauce, the HUD
 * picks and shows one, and collecting a bottle brings a verdict. The parts talk only through three
 * event channels, and a logging component listens on the same channels, so the tests can check
 * both what was raised and what it changed. Trigger hits are made by calling OnTriggerEnter
 * directly, while tweens and timed hiding need the engine to be run forward. The later tests
 * follow the bottle itself: pickup, turning into sauce, being knocked off and being fed to a
 * mouth.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "runner/pile_rig.h"

namespace gobble::testing {
namespace {

// Records the sauce channels.
struct SauceLog : Component {
    int requests = 0;
    std::vector<std::string> names;
    std::vector<std::string> verdicts;
    void Requested() { ++requests; }
    void Named(const std::string& n) { names.push_back(n); }
    void Judged(const std::string& v) { verdicts.push_back(v); }
    // The names given here are the strings the rig passes to BindListener, so renaming one means
    // changing both places.
    static void Describe(TypeInfo<SauceLog>& t) {
        t.Operation<&SauceLog::Requested>("Requested");
        t.Operation<&SauceLog::Named>("Named");
        t.Operation<&SauceLog::Judged>("Judged");
    }
};

// The pile rig with the runner's trigger, a sauce trigger on the track and the HUD's request,
// the three sauce channels bound as a level binds them, and a log of each.
struct SauceRig : PileRig {
    // These initializers use the engine of the PileRig base, which is built before them. The
    // constructor body then hands out the channels' addresses.
    VoidEvent& activate = engine.assets().Create<VoidEvent>("ActivateSauceImage");
    StringEvent& named = engine.assets().Create<StringEvent>("NameOfActiveSauce");
    StringEvent& verdict = engine.assets().Create<StringEvent>("CorrectSauceCollected");
    CollectItem* trigger = nullptr;
    SauceTrigger* zone = nullptr;
    SauceImage* hud = nullptr;
    SauceLog* sauceLog = nullptr;
    SceneObject* player = nullptr;  // the runner's collider, tagged "Player"

    // SauceLog is registered before any object is given one. Creating objects, filling their
    // fields and binding listeners all happen inside one batch, so EndBatch comes only when
    // nothing is left unset.
    SauceRig() {
        Registry::Global().Register<SauceLog>("TestSauceLog");
        engine.BeginBatch();
        trigger = &engine.CreateObject("trigger", &body->transform()).AddComponent<CollectItem>();
        trigger->playerController = runner;
        trigger->ItemCollected = &itemCollected;
        runner->CorrectSauceCollected = &verdict;
        player = &engine.CreateObject("player collider");
        player->SetTag("Player");
        player->AddComponent<Collider>();
        player->transform().SetPosition(Vec3(100, 0, 0));  // touches things only when told

        SceneObject& zoneObject = engine.CreateObject("sauce zone");
        zoneObject.AddComponent<Collider>().isTrigger = true;
        zone = &zoneObject.AddComponent<SauceTrigger>();
        zone->ActivateSauceImage = &activate;

        SceneObject& hudObject = engine.CreateObject("sauce hud");
        hud = &hudObject.AddComponent<SauceImage>();
        hud->NameOfActiveSauce = &named;
        // The order matters: the picture at index 0 goes with the name "Sauce1", index 1 with
        // "Sauce2" and index 2 with "Sauce3". The draw test relies on this pairing.
        for (const char* n : {"ketchup", "mustard", "mayonnaise"})
            hud->sauceImages.push_back(Picture(hudObject, n));
        hud->wellDoneImage = Picture(hudObject, "well done");
        hud->notGoodImage = Picture(hudObject, "not good");

        // One request runs through two channels: the zone raises the first, the HUD answers it by
        // showing a picture and raising the name on the second, and the runner keeps that name to
        // judge a bottle against. The verdict then comes back to the HUD on the third.
        BindListener<VoidListener>(hudObject, activate, *hud, "ActivateSauceImage");
        BindListener<StringListener>(runner->object(), named, *runner, "NameOfActiveSauce");
        BindListener<StringListener>(hudObject, verdict, *hud, "CorrectSauceCollected");
        SceneObject& logObject = engine.CreateObject("sauce log");
        sauceLog = &logObject.AddComponent<SauceLog>();
        BindListener<VoidListener>(logObject, activate, *sauceLog, "Requested");
        BindListener<StringListener>(logObject, named, *sauceLog, "Named");
        BindListener<StringListener>(logObject, verdict, *sauceLog, "Judged");
        engine.EndBatch();
    }
    // Pictures start hidden, so one that is active later was switched on by the HUD.
    SceneObject* Picture(SceneObject& hudObject, const char* name) {
        SceneObject& p = engine.CreateObject(name, &hudObject.transform());
        p.SetActive(false);
        return &p;
    }
    // A bottle on the track, with its bottle shape shown and its applied sauce hidden.
    SauceItem& Bottle(const std::string& name) {
        SceneObject& item = MakeItem(name);
        item.AddComponent<Collider>().isTrigger = true;
        SauceItem& sauce = item.AddComponent<SauceItem>();
        sauce.sauceBottle = &engine.CreateObject("bottle", &item.transform());
        SceneObject& applied = engine.CreateObject("applied", &item.transform());
        applied.SetActive(false);
        sauce.appliedSauce = &applied;
        return sauce;
    }
    // Needs a Collider on the object, since the pointer is dereferenced unchecked; Bottle adds
    // one.
    void Collect(SceneObject& o) { trigger->OnTriggerEnter(*o.GetComponent<Collider>()); }
    void EnterSauceZone() { zone->OnTriggerEnter(*player->GetComponent<Collider>()); }
    int ShownRequests() const {
        int shown = 0;
        for (const auto& p : hud->sauceImages) shown += p->activeSelf() ? 1 : 0;
        return shown;
    }
};

TEST(SauceTrigger, OnlyTheRunnersFirstEntryAsksForASauce) {
    SauceRig rig;
    Collider& stranger = rig.MakeZone("Untagged");
    // The stranger goes first, which also shows that a wrong collider does not use up the single
    // request the zone makes.
    rig.zone->OnTriggerEnter(stranger);
    EXPECT_EQ(rig.sauceLog->requests, 0);
    rig.EnterSauceZone();
    rig.EnterSauceZone();
    EXPECT_EQ(rig.sauceLog->requests, 1);
    EXPECT_EQ(rig.sauceLog->names.size(), 1u);
    EXPECT_EQ(rig.ShownRequests(), 1);
}

TEST(SauceImage, EachOfThreeSaucesIsAskedForAThirdOfTheTime) {
    SauceRig rig;
    constexpr int kDraws = 6000;
    std::array<int, 3> counts{};
    for (int i = 0; i < kDraws; ++i) {
        // Calls the HUD directly, because the zone would ask only once.
        rig.hud->ActivateSauceImage();
        const std::string& name = rig.sauceLog->names.back();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        ASSERT_EQ(name.rfind("Sauce", 0), 0u);
        // The last digit gives the index: "Sauce2" yields '2' - '1' = 1.
        const int index = name.back() - '1';
        ASSERT_TRUE(index >= 0 && index < 3) << name;
        ++counts[size_t(index)];
        // The picture shown is the one named, and the runner knows the name.
        EXPECT_EQ(rig.hud->activeSauceImage.get(), rig.hud->sauceImages[size_t(index)].get());
        EXPECT_EQ(rig.runner->activeSauceImage, name);
        // No bottle is collected here to hide the request, so it is hidden by hand before the next
        // draw.
        rig.hud->activeSauceImage->SetActive(false);
    }
    // Chi-square with two degrees of freedom; 13.8 is its 0.1 % point.
    double chi2 = 0;
    // Each sauce is expected 2000 times. Counts of 2050, 1980 and 1970 would give (2500 + 400 +
    // 900) / 2000 = 1.9, well under the limit.
    for (int c : counts) chi2 += (c - kDraws / 3.0) * (c - kDraws / 3.0) / (kDraws / 3.0);
    EXPECT_LT(chi2, 13.8) << counts[0] << " " << counts[1] << " " << counts[2];
}

TEST(SauceImage, TheRequestThrobsUntilItIsHidden) {
    SauceRig rig;
    rig.Frame();
    rig.EnterSauceZone();
    SceneObject& request = *rig.hud->activeSauceImage;
    // One throb lasts a second: largest at the half, back to normal size at the end.
    rig.Run(0.5f);
    EXPECT_NEAR(request.transform().localScale().x, 1.1f, 1e-4f);
    rig.Run(0.5f);
    EXPECT_NEAR(request.transform().localScale().x, 1.0f, 1e-4f);
}

// Collecting each bottle after a request: only the bottle named as the request is right.
TEST(SauceVerdict, TheBottleNamedAsTheRequestIsRightEveryOtherIsWrong) {
    for (int bottle = 1; bottle <= 3; ++bottle) {
        SauceRig rig;
        rig.Frame();
        rig.EnterSauceZone();
        // The request is drawn at random, so the expected verdict is worked out from it rather
        // than fixed for each bottle.
        const std::string asked = rig.runner->activeSauceImage;
        const std::string name = "Sauce" + std::to_string(bottle);
        SCOPED_TRACE(asked + " asked, " + name + " collected");
        SauceItem& sauce = rig.Bottle(name);
        rig.Frame();
        rig.Collect(sauce.object());

        const bool right = asked == name;
        // Comparing the whole vector also proves that exactly one verdict was raised.
        EXPECT_EQ(rig.sauceLog->verdicts, std::vector<std::string>{right ? "yes" : "no"});
        EXPECT_EQ(rig.runner->sauceCollected, name);
        EXPECT_EQ(rig.hud->wellDoneImage->activeSelf(), right);
        EXPECT_EQ(rig.hud->notGoodImage->activeSelf(), !right);
        EXPECT_EQ(rig.ShownRequests(), 0);  // the request goes at the verdict
        EXPECT_EQ(rig.log->collected, 1);
        EXPECT_EQ(rig.pileHeight(), 1);

        SceneObject& shown = right ? *rig.hud->wellDoneImage : *rig.hud->notGoodImage;
        rig.Run(0.5f);
        EXPECT_NEAR(shown.transform().localScale().x, 1.1f, 1e-4f);  // it throbs
        // This makes 2.46 s since the verdict, just short of the hiding time; the next step brings
        // it to 2.5 s.
        rig.Run(1.96f);
        EXPECT_TRUE(shown.activeSelf());
        rig.Run(0.04f);
        EXPECT_FALSE(shown.activeSelf());  // 2.5 s after the verdict
    }
}

TEST(SauceVerdict, WithoutARequestTheAnswerIsNoAndStillGoes) {
    SauceRig rig;
    SauceItem& sauce = rig.Bottle("Sauce2");
    rig.Frame();
    // The zone was never entered, so no sauce has been named to the runner.
    rig.Collect(sauce.object());
    EXPECT_EQ(rig.sauceLog->verdicts, std::vector<std::string>{"no"});
    EXPECT_TRUE(rig.hud->notGoodImage->activeSelf());
    EXPECT_EQ(rig.ShownRequests(), 0);
    rig.Run(2.5f);
    EXPECT_FALSE(rig.hud->notGoodImage->activeSelf());
}

TEST(SauceCollecting, OnlyTheFirstBottleIsCollected) {
    SauceRig rig;
    SauceItem& first = rig.Bottle("Sauce1");
    SauceItem& second = rig.Bottle("Sauce2");
    rig.Frame();
    rig.Collect(first.object());
    // The second pickup must leave the count, the verdicts and the pile as the first one left
    // them.
    rig.Collect(second.object());
    EXPECT_EQ(rig.log->collected, 1);
    EXPECT_EQ(rig.sauceLog->verdicts.size(), 1u);
    EXPECT_EQ(rig.pileHeight(), 1);
    // The second stays on the track with its idle spin and pulse.
    EXPECT_EQ(second.object().transform().parent(), nullptr);
    EXPECT_EQ(rig.engine.GetSubsystem<tween::TweenRunner>().CountOn(second.object()), 2u);
    EXPECT_TRUE(second.sauceBottle->activeSelf());
}

TEST(SauceCollecting, ABottleWithAnotherNameIsCountedButNotJudged) {
    SauceRig rig;
    SauceItem& sauce = rig.Bottle("sauce1");  // names compare case by case
    rig.Frame();
    rig.Collect(sauce.object());
    EXPECT_EQ(rig.log->collected, 1);
    EXPECT_EQ(rig.pileHeight(), 1);
    // The bottle still joins the pile, but the runner neither records its name nor raises a
    // verdict.
    EXPECT_TRUE(rig.sauceLog->verdicts.empty());
    EXPECT_TRUE(rig.runner->sauceCollected.empty());
}

TEST(SauceItem, KeepsItsIdleScaleThenTurnsIntoSauceAndBounces) {
    SauceRig rig;
    SauceItem& sauce = rig.Bottle("Sauce1");
    Transform& t = sauce.object().transform();
    rig.Run(1.5f);  // the idle pulse has grown the bottle
    const float grown = t.localScale().x;
    ASSERT_GT(grown, 1.05f);

    rig.Collect(sauce.object());
    EXPECT_FLOAT_EQ(t.localScale().x, grown);  // food would be reset to 1; a bottle is not
    // The idle tweens must end at pickup, or they would go on changing the scale the bounce has to
    // return to.
    EXPECT_EQ(rig.engine.GetSubsystem<tween::TweenRunner>().CountOn(sauce.object()), 0u);
    EXPECT_TRUE(sauce.sauceBottle->activeSelf());
    // The swap from bottle to sauce comes shortly after pickup, not with it: the bottle was still
    // showing a moment ago.
    rig.Run(0.1f);
    EXPECT_FALSE(sauce.sauceBottle->activeSelf());
    EXPECT_TRUE(sauce.appliedSauce->activeSelf());
    rig.Run(0.1f);
    // The absolute difference is used because a bounce may be above or below the starting scale at
    // this moment.
    EXPECT_GT(std::abs(t.localScale().x - grown), 0.01f);  // bouncing
    rig.Run(1.0f);
    EXPECT_NEAR(t.localScale().x, grown, 1e-4f);  // and back to the scale it had
}

TEST(SauceItem, AKnockedOffBottleGivesNoHapticPulse) {
    SauceRig rig;
    SauceItem& sauce = rig.Bottle("Sauce3");
    rig.Frame();
    rig.Collect(sauce.object());
    // Taken after the pickup, so any pulse from collecting is not mistaken for one from the knock.
    const int popsOnPickup = rig.haptics.pops;
    Collider& bar = rig.MakeZone("Obstacles");
    sauce.OnTriggerEnter(bar);
    EXPECT_TRUE(sauce.isUnhinged);
    EXPECT_EQ(rig.haptics.pops, popsOnPickup);
    EXPECT_EQ(rig.pileHeight(), 0);
    sauce.OnTriggerEnter(rig.MakeZone("BottomObstacles"));  // once knocked off, no more
    EXPECT_EQ(rig.haptics.pops, popsOnPickup);
}

TEST(SauceItem, ABottleBelowAnItemHitFromBelowFallsAndIsMarked) {
    SauceRig rig;
    SauceItem& sauce = rig.Bottle("Sauce3");
    rig.Frame();
    rig.Collect(sauce.object());
    SceneObject& above = rig.AddToPile("above");
    // The call is made on the upper item, yet the bottle beneath must be marked too, and the pile
    // ends empty.
    above.GetComponent<Unhinge>()->UnhingeBelowItem();
    EXPECT_TRUE(sauce.isUnhinged);
    EXPECT_EQ(rig.pileHeight(), 0);
}

TEST(SauceItem, FedToAMouthItHidesItsSauceAtTheMouthsHeight) {
    SauceRig rig;
    SauceItem& sauce = rig.Bottle("Sauce1");
    rig.Frame();
    rig.Collect(sauce.object());
    // Gives the bottle time to turn into sauce; until then the applied sauce is hidden anyway and
    // its vanishing would show nothing.
    rig.Run(0.2f);
    SceneObject& mouth = rig.engine.CreateObject("mouth");
    mouth.transform().SetPosition(Vec3(0, 1, 0));
    // This call only starts the watch on the mouth's height; the hiding happens in a later frame.
    // At 1.01 the sauce still shows, and at exactly 1 it is gone, so reaching the height is
    // enough.
    sauce.StartDisappearingSauce(&mouth.transform());
    sauce.object().transform().SetPosition(Vec3(0, 1.01f, 0));
    rig.Frame();
    EXPECT_TRUE(sauce.appliedSauce->activeSelf());
    sauce.object().transform().SetPosition(Vec3(0, 1, 0));
    rig.Frame();
    EXPECT_FALSE(sauce.appliedSauce->activeSelf());
}

}  // namespace
}  // namespace gobble::testing

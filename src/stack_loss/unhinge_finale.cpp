// The finale: at the finish line the pile is cut from the bottom into shares of fixed size, one
// per eater's mouth (worth 1 to 5), each share lined up on its mouth's anchor, sent to its
// eater, bounced and sunk into the mouth while its items vanish. Everything it tells the rest
// of the game goes out on the runner's channels. It runs on the bottom item's Unhinge.
#include <algorithm>

#include "collecting/collectible.h"
#include "collecting/sauce_item.h"
#include "pile/restore_position.h"
#include "pile/stack_item.h"
#include "platform/tween/tween.h"
#include "stack_loss/unhinge.h"

namespace gobble {

namespace {

constexpr int kMouths = FinishArea::kMouths;
// Items kept by mouths 1 to 4, counted from the bottom of the pile; mouth 5 keeps the rest.
constexpr int kItemGroups[kMouths - 1] = {14, 17, 20, 23};
// Between two steps of the sharing out, and before the last one.
constexpr float kStepWait = 0.7f;
constexpr float kLastStepWait = 0.65f;
// An item's slide over its anchor ends before the next step.
constexpr float kSlideSeconds = 0.65f;
constexpr float kShrinkScale = 0.7f;
constexpr float kShrinkSeconds = 0.5f;
constexpr float kBounceWait = 0.5f;
constexpr float kBounceAmount = 0.5f;
constexpr float kBounceSeconds = 2.0f;
constexpr float kEatWait = 0.5f;
// The share sinks at least this far below the mouth; its items hide one after another, bottom
// first, each as it passes the mouth's height.
constexpr float kSinkDepth = 8.0f;
// A tall share sinks further: by its own height above the mouth (at its resting size) and a
// quarter more, so that with the ease's slow end its top item still passes the mouth within
// the first 3 s of the sinking instead of standing over the eater for good.
constexpr float kSinkMargin = 1.25f;
constexpr float kSinkSeconds = 12.0f;
constexpr float kCompleteWait = 6.0f;

// How far a share sinks: at least kSinkDepth, and past the mouth by its whole height.
float SinkDepth(const Transform& share, const Transform& mouth) {
    float top = 0;  // the highest item's height over the anchor, in the anchor's units
    for (int i = 0; i < share.childCount(); ++i)
        top = std::max(top, share.GetChild(i).localPosition().y);
    const float outer = share.parent() ? share.parent()->lossyScale().y : 1.0f;
    const float rise = share.position().y - mouth.position().y + top * kShrinkScale * outer;
    return std::max(kSinkDepth, rise * kSinkMargin);
}

void Raise(IntEvent* channel, int value) {
    if (channel) channel->Raise(value);
}
void Raise(VoidEvent* channel) {
    if (channel) channel->Raise();
}

}  // namespace

void Unhinge::FoodMouth() {
    if (!GetComponent<StackItem>()) return;
    if (PileHolder* runner = playerController.get())
        StartSequence(ShiftingFood(runner->Finish().anchors[0]));
}

// Times from the FoodMouth call: step 0 at once, steps 1 to 4 at 0.7 s intervals while the
// pile is taller than the shares so far, the last step 0.65 s after step 4.
Sequence Unhinge::ShiftingFood(Ref<SceneObject> mouth) {
    const int itemGroup[kMouths - 1] = {kItemGroups[0], kItemGroups[1], kItemGroups[2],
                                        kItemGroups[3]};
    PileHolder* runner = playerController.get();
    SceneObject* stack = runner ? runner->PileContainer() : nullptr;
    SceneObject* current = mouth.get();
    if (!stack || !current || stack->transform().childCount() == 0) co_return;

    // Step 0: the whole pile goes onto mouth 1's anchor, bottom item first.
    SceneObject* bottom = &stack->transform().GetChild(0).object();
    Raise(runner->Finish().OpenEaterMouth, 1);
    MoveChain(bottom, *current);
    if (current->transform().childCount() <= itemGroup[0]) {
        FinalMouth(1);
        co_return;
    }

    // Step k: mouth k keeps its share, the rest moves on to mouth k + 1, and mouth k's share
    // is sent to its eater.
    for (int k = 1; k < kMouths; ++k) {
        co_await Wait(kStepWait);
        runner = playerController.get();
        if (!runner) co_return;
        const FinishArea area = runner->Finish();
        SceneObject* kept = area.anchors[k - 1];
        SceneObject* next = area.anchors[k];
        SceneObject* point = area.mouths[k - 1];
        if (!kept || !next || !point) co_return;

        Raise(area.OpenEaterMouth, k + 1);
        engine().haptics().Pop();
        // The first item beyond mouth k's share.
        if (kept->transform().childCount() > itemGroup[k - 1]) {
            SceneObject* first = &kept->transform().GetChild(itemGroup[k - 1]).object();
            MoveChain(first, *next);
        }
        ShiftFood(*kept, point->transform(), k);
        if (k == kMouths - 1) break;
        if (next->transform().childCount() <= itemGroup[k]) {
            FinalMouth(k + 1);
            co_return;
        }
    }

    // Mouth 5 takes everything above the first four shares; there is no size test.
    co_await Wait(kLastStepWait);
    FinalMouth(kMouths);
}

void Unhinge::FinalMouth(int multiplier) {
    PileHolder* runner = playerController.get();
    if (!runner) return;
    const FinishArea area = runner->Finish();
    Raise(area.ReachedFinalMultiplier);
    finalMultiplierReached = true;
    SceneObject* share = area.anchors[multiplier - 1];
    SceneObject* point = area.mouths[multiplier - 1];
    if (share && point) ShiftFood(*share, point->transform(), multiplier);
}

void Unhinge::MoveChain(SceneObject* item, SceneObject& mouthStack) {
    WalkChain(item, Along::Up, Links::Keep, [&](SceneObject& g) {
        // An item already on this anchor means the links loop; the walk has been all round.
        if (g.transform().parent() == &mouthStack.transform()) return false;
        if (auto* restore = g.GetComponent<RestorePosition>()) {
            restore->SetEnabled(false);  // no more sway-back, not even for the rest of this frame
            engine().Destroy(*restore);
        }
        FoodMouthCore(g, mouthStack);
        return true;
    });
}

void Unhinge::FoodMouthCore(SceneObject& item, SceneObject& mouthStack) {
    if (auto* unhinge = item.GetComponent<Unhinge>()) unhinge->levelFinished = true;
    // The item's own tweens end here: a re-seat of the pile still running would otherwise
    // carry it to its old place on the pile, read in the anchor's space.
    tween::StopAll(item);
    Transform& t = item.transform();
    t.SetParent(&mouthStack.transform(), true);
    t.SetLocalScale(Vec3(1));
    t.SetRotation(math::Identity());
    // Over the anchor, at the height it had: only x and z move.
    tween::MoveTo(item, Vec3(0),
                  {.duration = kSlideSeconds,
                   .ease = Ease::linear,
                   .local = true,
                   .axes = uint8_t(tween::kX | tween::kZ)});
    // The neighbours close around the item; its own links stay, so the walk goes on upward.
    if (auto* link = item.GetComponent<StackItem>()) link->CloseTheBrokenLink();
}

void Unhinge::ShiftFood(SceneObject& foodStack, Transform& eaterMouth, int multiplier) {
    tween::MoveTo(foodStack, eaterMouth.position(), {.duration = 1.0f});
    tween::ScaleTo(foodStack, Vec3(kShrinkScale), {.duration = kShrinkSeconds});
    if (PileHolder* runner = playerController.get())
        Raise(runner->Finish().MultiplierImage, multiplier);
    StartSequence(ShrinkAndEatFood(&foodStack, &eaterMouth, multiplier));
}

// Times from the ShiftFood call: the bounce at 0.5 s, eating at 1 s, and 6 s after that the
// level is complete, when the final mouth was known by the time eating began.
Sequence Unhinge::ShrinkAndEatFood(Ref<SceneObject> foodStack, Ref<Transform> mouth,
                                   int multiplier) {
    co_await Wait(kBounceWait);
    if (SceneObject* share = foodStack.get()) StackBounce(*share);
    co_await Wait(kEatWait);
    SceneObject* share = foodStack.get();
    Transform* point = mouth.get();
    PileHolder* runner = playerController.get();
    if (!share || !point || !runner) co_return;
    Raise(runner->Finish().EaterMultiplier, multiplier);
    StackDisapperaing(*share, *point);
    const float depth = SinkDepth(share->transform(), *point);
    tween::MoveTo(*share, share->transform().position() - Vec3(0, depth, 0),
                  {.duration = kSinkSeconds});
    if (!finalMultiplierReached) co_return;
    co_await Wait(kCompleteWait);
    if (PileHolder* r = playerController.get()) Raise(r->Finish().LevelComplete);
}

void Unhinge::StackBounce(SceneObject& mouthStack) {
    tween::PunchScale(mouthStack, Vec3(kBounceAmount), kBounceSeconds);
}

void Unhinge::StackDisapperaing(SceneObject& foodStack, Transform& mouth) {
    Transform& share = foodStack.transform();
    for (int i = 0; i < share.childCount(); ++i) {
        SceneObject& item = share.GetChild(i).object();
        if (auto* sauce = item.GetComponent<SauceItem>()) sauce->StartDisappearingSauce(&mouth);
        if (auto* food = item.GetComponent<Collectible>()) food->StartDisappearing(&mouth);
    }
}

}  // namespace gobble

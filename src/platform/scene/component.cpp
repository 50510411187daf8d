/*
 * Forwards a component's requests to its object and the engine, whose update list and scheduler do
 * the work.
 */
#include "platform/scene/component.h"

#include "platform/scene/engine.h"

namespace gobble {

Component::~Component() {
    HandleTable::Release(handle_);
}

// object_ is still null in a constructor, so call this from Awake onwards.
Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored first: the engine reads it to choose between OnEnable and OnDisable.
    enabled_ = enabled;
    object_->engine().ComponentEnabledChanged(*this);
}

void Component::SetUpdatePaused(bool paused) {
    // No effect without an Update override, since updateIndex_ stays -1.
    object_->engine().SetUpdatePaused(*this, paused);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return engine().scheduler().Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle& handle) {
    engine().scheduler().Stop(handle);
}

void Component::StopAllSequences() {
    engine().scheduler().StopAll(*this);
}

}  // namespace gobble

#pragma once
// The engine layer's scene graph: objects, transforms, components, references, the registry
// and the engine with its frame.
#include "platform/math.h"
#include "platform/random.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/ref.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/services.h"
#include "platform/time/sequence.h"

/*
 * Turns a JSON document into layer names, a symmetric layer collision table and gravity, and
 * answers questions about that table. The text and file entry points only obtain a document and
 * format messages; both end in ReadPhysicsSettings, which does the checking. Layers are read
 * before the ignored pairs, because pairs refer to layers by name. Problems are reported as they
 * are found and reading goes on, but a single one makes the whole result fall back to the
 * defaults.
 */
#include "platform/physics/physics_settings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/content/content_files.h"

namespace gobble {

// Returns the first match. Unnamed slots hold an empty string, so an empty name would match such a
// gap; the reader below rules empty names out before calling.
int PhysicsSettings::LayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return int(i);
    return -1;
}

// Guards both the index into collides and the shift count, which must stay below the 32 bits of a
// row.
static bool ValidLayer(int i) {
    return i >= 0 && i < PhysicsSettings::kMaxLayers;
}

// An invalid layer is treated as layer 0, so (2, 40) reads bit 0 of collides[2]. Reading a's row
// alone is enough because SetLayersCollide writes both rows.
bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (!ValidLayer(a)) a = 0;
    if (!ValidLayer(b)) b = 0;
    return (collides[size_t(a)] >> b) & 1u;
}

// Unlike the query, an invalid layer here changes nothing rather than altering layer 0. Both rows
// must change together to stay symmetric: (1, 3, false) clears bit 3 of collides[1] and bit 1 of
// collides[3].
void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    if (collide) {
        collides[size_t(a)] |= 1u << b;
        collides[size_t(b)] |= 1u << a;
    } else {
        collides[size_t(a)] &= ~(1u << b);
        collides[size_t(b)] &= ~(1u << a);
    }
}

PhysicsSettings ReadPhysicsSettings(const nlohmann::json& doc, const SettingsFault& fault) {
    using nlohmann::json;
    PhysicsSettings defaults;
    bool ok = true;
    auto Fail = [&](const std::string& pointer, const std::string& reason) {
        fault(pointer, reason);
        ok = false;
    };
    if (!doc.is_object()) {
        Fail("", "expected an object with \"layers\", \"ignore\" and \"gravity\"");
        return defaults;
    }

    PhysicsSettings s;
    for (const auto& [key, value] : doc.items())
        if (key != "layers" && key != "ignore" && key != "gravity")
            Fail("/" + key, "unknown key (expected \"layers\", \"ignore\" or \"gravity\")");

    if (auto it = doc.find("layers"); it != doc.end()) {
        // Names by index: ["Default", "Runner", ...], or {"Items": 8, ...}, or
        // [{"name": "Items", "index": 8}, ...].
        struct Named {
            std::string name;
            // Points into doc, which outlives this list.
            const json* index;  // nullptr: its place in the array
            std::string at;
        };
        std::vector<Named> named;
        if (it->is_object()) {
            for (const auto& [name, index] : it->items())
                named.push_back({name, &index, "/layers/" + name});
        } else if (it->is_array()) {
            for (size_t i = 0; i < it->size(); ++i) {
                const json& e = (*it)[i];
                std::string at = "/layers/" + std::to_string(i);
                if (e.is_object() && e.contains("name") && e.contains("index") && e.size() == 2 &&
                    e["name"].is_string())
                    named.push_back({e["name"].get<std::string>(), &e["index"], at});
                else if (e.is_string())
                    named.push_back({e.get<std::string>(), nullptr, at});
                else
                    Fail(at, "expected a non-empty layer name or {\"name\": ..., \"index\": ...}");
            }
        }
        // Also reached by a value that is neither object nor array, such as 5. Testing ok avoids a
        // second message when the array's entries were already reported as bad.
        if (named.empty() && ok) {
            Fail("/layers", "expected a non-empty array of layer names");
        } else if (it->is_array() && it->size() > size_t(PhysicsSettings::kMaxLayers)) {
            Fail("/layers", "at most " + std::to_string(PhysicsSettings::kMaxLayers) +
                                " layers, found " + std::to_string(it->size()));
        } else {
            // Drops the built-in "Default", which would otherwise occupy index 0 and clash with
            // the first name given.
            s.layers.clear();
            for (size_t i = 0; i < named.size(); ++i) {
                const Named& n = named[i];
                // Equals the place in the array unless a malformed entry was skipped, and then the
                // result is discarded anyway.
                size_t index = i;
                if (n.index) {
                    // The type test comes first because get throws on a non-number. 8.0 is refused
                    // as a float, and an unsigned value too big for int64_t wraps to a negative
                    // one and is refused too.
                    if (!n.index->is_number_integer() || n.index->get<int64_t>() < 0 ||
                        n.index->get<int64_t>() >= PhysicsSettings::kMaxLayers) {
                        Fail(n.at, "expected a layer index 0 to " +
                                       std::to_string(PhysicsSettings::kMaxLayers - 1));
                        continue;
                    }
                    index = size_t(n.index->get<int64_t>());
                }
                if (n.name.empty()) {
                    Fail(n.at, "expected a non-empty layer name");
                    continue;
                }
                if (s.LayerIndex(n.name) >= 0) {
                    Fail(n.at, "layer \"" + n.name + "\" named twice");
                    continue;
                }
                // Grows the list but never shrinks it, so indices may come in any order. {"Items":
                // 8} alone gives nine slots, with 0 to 7 empty and still free for later entries.
                if (s.layers.size() <= index) s.layers.resize(index + 1);
                if (!s.layers[index].empty()) {
                    Fail(n.at, "layer " + std::to_string(index) + " named twice");
                    continue;
                }
                s.layers[index] = n.name;
            }
        }
    }

    // Without a "layers" key, only "Default" can be named here.
    if (auto it = doc.find("ignore"); it != doc.end()) {
        if (!it->is_array()) {
            Fail("/ignore", "expected an array of [layer, layer] pairs");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const json& pair = (*it)[i];
                std::string at = "/ignore/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2) {
                    Fail(at, "expected a pair of layer names");
                    continue;
                }
                // Both names are looked up before anything is applied, so two unknown names in one
                // pair give two messages.
                int idx[2] = {-1, -1};
                for (size_t k = 0; k < 2; ++k) {
                    std::string atk = at + "/" + std::to_string(k);
                    if (!pair[k].is_string()) {
                        Fail(atk, "expected a layer name");
                        continue;
                    }
                    const std::string& n = pair[k].get_ref<const std::string&>();
                    idx[k] = n.empty() ? -1 : s.LayerIndex(n);
                    if (idx[k] < 0) Fail(atk, "unknown layer \"" + n + "\"");
                }
                // A pair may name the same layer twice, which stops that layer's members from
                // touching each other.
                if (idx[0] >= 0 && idx[1] >= 0) s.SetLayersCollide(idx[0], idx[1], false);
            }
        }
    }

    if (auto it = doc.find("gravity"); it != doc.end()) {
        // The loop stops as soon as good is false, so a value that is not an array is never
        // indexed.
        bool good = it->is_array() && it->size() == 3;
        for (size_t k = 0; good && k < 3; ++k) good = (*it)[k].is_number();
        if (!good) {
            Fail("/gravity", "expected three numbers [x, y, z]");
        } else {
            float g[3];
            for (size_t k = 0; k < 3; ++k) {
                // The range is checked as a double, before narrowing to float. The limit itself is
                // allowed: 1000 passes, 1000.5 does not.
                double v = (*it)[k].get<double>();
                // Anything stronger would fling bodies through the track in one step.
                if (!std::isfinite(v) || std::fabs(v) > kMaxGravity) {
                    Fail("/gravity/" + std::to_string(k),
                         "gravity out of range -" + std::to_string(int(kMaxGravity)) + " to " +
                             std::to_string(int(kMaxGravity)) + " m/s^2");
                    good = false;
                }
                g[k] = float(v);
            }
            if (good) s.gravity = Vec3(g[0], g[1], g[2]);
        }
    }

    // All or nothing: one bad gravity component also discards valid layers and pairs.
    return ok ? s : defaults;
}

PhysicsSettings ParsePhysicsSettings(std::string_view text, const std::string& source,
                                     std::vector<std::string>& errors) {
    using nlohmann::json;
    // An empty pointer means the whole document and is printed as "/". Messages are appended, so
    // earlier entries in errors stay.
    auto fault = [&](const std::string& pointer, const std::string& reason) {
        errors.push_back(source + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " +
                         reason);
    };
    json doc;
    try {
        // Any failure, not only a syntax error: a number beyond double range is an out-of-range
        // error of the JSON library.
        doc = json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        fault("", std::string("not valid JSON: ") + e.what());
        return PhysicsSettings{};
    }
    return ReadPhysicsSettings(doc, fault);
}

PhysicsSettings LoadPhysicsSettings(const std::string& path, std::vector<std::string>& errors) {
    std::vector<content::Problem> problems;
    std::optional<content::Json> doc = content::ReadJsonFile(path, path, problems);
    // The reader's problems are passed on whether or not it returned a document.
    for (const content::Problem& p : problems) errors.push_back(p.ToString());
    if (!doc) return PhysicsSettings{};
    return ReadPhysicsSettings(*doc, [&](const std::string& pointer, const std::string& reason) {
        errors.push_back(path + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " +
                         reason);
    });
}

}  // namespace gobble

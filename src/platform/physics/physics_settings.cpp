#include "platform/physics/physics_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace gobble {

int PhysicsSettings::LayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return int(i);
    return -1;
}

static bool ValidLayer(int i) {
    return i >= 0 && i < PhysicsSettings::kMaxLayers;
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (!ValidLayer(a)) a = 0;
    if (!ValidLayer(b)) b = 0;
    return (collides[size_t(a)] >> b) & 1u;
}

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

namespace {

struct Reader {
    const std::string& source;
    std::vector<std::string>& errors;
    bool ok = true;

    void Fail(const std::string& pointer, const std::string& reason) {
        errors.push_back(source + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " +
                         reason);
        ok = false;
    }
};

}  // namespace

PhysicsSettings ParsePhysicsSettings(std::string_view text, const std::string& source,
                                     std::vector<std::string>& errors) {
    using nlohmann::json;
    PhysicsSettings defaults;
    Reader r{source, errors};
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        r.Fail("", std::string("not valid JSON: ") + e.what());
        return defaults;
    }
    if (!doc.is_object()) {
        r.Fail("", "expected an object with \"layers\", \"ignore\" and \"gravity\"");
        return defaults;
    }

    PhysicsSettings s;
    for (const auto& [key, value] : doc.items())
        if (key != "layers" && key != "ignore" && key != "gravity")
            r.Fail("/" + key, "unknown key (expected \"layers\", \"ignore\" or \"gravity\")");

    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_array() || it->empty()) {
            r.Fail("/layers", "expected a non-empty array of layer names");
        } else if (it->size() > size_t(PhysicsSettings::kMaxLayers)) {
            r.Fail("/layers", "at most " + std::to_string(PhysicsSettings::kMaxLayers) +
                                  " layers, found " + std::to_string(it->size()));
        } else {
            s.layers.clear();
            for (size_t i = 0; i < it->size(); ++i) {
                const json& name = (*it)[i];
                std::string at = "/layers/" + std::to_string(i);
                if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
                    r.Fail(at, "expected a non-empty layer name");
                    s.layers.push_back("");
                    continue;
                }
                const std::string& n = name.get_ref<const std::string&>();
                if (s.LayerIndex(n) >= 0) r.Fail(at, "layer \"" + n + "\" named twice");
                s.layers.push_back(n);
            }
        }
    }

    if (auto it = doc.find("ignore"); it != doc.end()) {
        if (!it->is_array()) {
            r.Fail("/ignore", "expected an array of [layer, layer] pairs");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const json& pair = (*it)[i];
                std::string at = "/ignore/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2) {
                    r.Fail(at, "expected a pair of layer names");
                    continue;
                }
                int idx[2] = {-1, -1};
                for (size_t k = 0; k < 2; ++k) {
                    std::string atk = at + "/" + std::to_string(k);
                    if (!pair[k].is_string()) {
                        r.Fail(atk, "expected a layer name");
                        continue;
                    }
                    const std::string& n = pair[k].get_ref<const std::string&>();
                    idx[k] = s.LayerIndex(n);
                    if (idx[k] < 0) r.Fail(atk, "unknown layer \"" + n + "\"");
                }
                if (idx[0] >= 0 && idx[1] >= 0) s.SetLayersCollide(idx[0], idx[1], false);
            }
        }
    }

    if (auto it = doc.find("gravity"); it != doc.end()) {
        bool good = it->is_array() && it->size() == 3;
        for (size_t k = 0; good && k < 3; ++k) good = (*it)[k].is_number();
        if (!good) {
            r.Fail("/gravity", "expected three numbers [x, y, z]");
        } else {
            s.gravity = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
        }
    }

    return r.ok ? s : defaults;
}

PhysicsSettings LoadPhysicsSettings(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return PhysicsSettings{};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParsePhysicsSettings(text.str(), path, errors);
}

}  // namespace gobble

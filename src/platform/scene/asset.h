#pragma once
#include <map>
#include <memory>
#include <string>

namespace gobble {

// A shared data asset (an event channel, a sprite). Assets belong to the engine, not to a
// scene, so they outlive scene loads.
class Asset {
  public:
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

  private:
    std::string name_;
};

// A 2D image for the HUD: a colour, optionally a texture file under content/.
class Sprite : public Asset {
  public:
    std::string texture;
    float r = 1, g = 1, b = 1, a = 1;
};

class AssetStore {
  public:
    Asset* Find(const std::string& name) const {
        auto it = assets_.find(name);
        return it == assets_.end() ? nullptr : it->second.get();
    }
    template <class T>
    T* FindAs(const std::string& name) const {
        return dynamic_cast<T*>(Find(name));
    }
    // Adds (or replaces) an asset under `name`.
    Asset& Add(const std::string& name, std::unique_ptr<Asset> asset) {
        asset->SetName(name);
        auto& slot = assets_[name];
        slot = std::move(asset);
        return *slot;
    }
    template <class T>
    T& Create(const std::string& name) {
        return static_cast<T&>(Add(name, std::make_unique<T>()));
    }
    const std::map<std::string, std::unique_ptr<Asset>>& all() const { return assets_; }

  private:
    std::map<std::string, std::unique_ptr<Asset>> assets_;
};

}  // namespace gobble

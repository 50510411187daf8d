#pragma once
#include <map>
#include <set>
#include <string>
#include <variant>

#include "platform/services.h"

namespace gobble::web {

// The preference store of the browser build: the page's localStorage, one item per key
// ("gobble-run/<key>" holding "i:<int>" or "s:<text>"). Like the desktop store, values set are
// kept in memory until Save(), which writes every changed key; a key holds an int or a string,
// and reading it as the other kind finds nothing. localStorage writes at once, so a save made
// while the page is closing is kept (IndexedDB would finish it only if the page stayed).
//
// Without localStorage (blocked by the browser's privacy settings) or when it is full, one line
// goes to the console and values are kept in memory only (a full store keeps the changes pending
// for the next Save).
class LocalStoragePreferenceStore : public PreferenceStore {
  public:
    static constexpr const char* kPrefix = "gobble-run/";

    LocalStoragePreferenceStore();

    int GetInt(const std::string& key, int defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void Save() override;

  private:
    using Value = std::variant<int, std::string>;
    void Set(const std::string& key, Value value);

    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool available_ = true;
    bool warnedFull_ = false;
};

}  // namespace gobble::web

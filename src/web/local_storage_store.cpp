/*
 * The constructor loads every prefixed item into values_ once, and reads are answered from that
 * map, so a change another tab makes later is not seen. Both setters go through Set, which updates
 * the map and notes the key in dirty_. Save turns the noted keys into tagged text and writes them
 * out. Decode reads those same tags on the next load, so the two must change together.
 */
#include "web/local_storage_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "web/local_storage.h"

namespace gobble::web {
namespace {

// "i:<int>" or "s:<text>"; anything else is not a value of ours and is skipped.
bool Decode(const std::string& text, std::variant<int, std::string>& out) {
    if (text.size() < 2 || text[1] != ':') return false;
    if (text[0] == 's') {
        out = text.substr(2);
        return true;
    }
    if (text[0] != 'i') return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str() + 2, &end, 10);
    // "i:42" gives 42, while "i:" has no digits and "i:4x" stops at the x, so both are refused.
    // Where long has 32 bits only ERANGE reveals an overflow; where it has 64 the two bounds do.
    if (text.size() == 2 || *end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

}  // namespace

LocalStoragePreferenceStore::LocalStoragePreferenceStore() {
    std::optional<std::string> items = ReadLocalItems(kPrefix);
    if (!items) {
        available_ = false;
        std::fprintf(stderr, "gobble: this browser keeps no local storage; progress is not kept\n");
        return;
    }
    nlohmann::json j = nlohmann::json::parse(*items, nullptr, false);
    // With exceptions off, text that fails to parse yields a discarded value, which is no object:
    // the store starts empty but can still save.
    if (!j.is_object()) return;
    for (auto& [key, text] : j.items()) {
        Value v;
        if (text.is_string() && Decode(text.get<std::string>(), v)) values_[key] = v;
    }
}

int LocalStoragePreferenceStore::GetInt(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
}

std::string LocalStoragePreferenceStore::GetString(const std::string& key,
                                                   const std::string& defaultValue) {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second))
        return defaultValue;
    return std::get<std::string>(it->second);
}

void LocalStoragePreferenceStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void LocalStoragePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool LocalStoragePreferenceStore::HasKey(const std::string& key) {
    return values_.count(key) > 0;
}

void LocalStoragePreferenceStore::Set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    dirty_.insert(key);
}

void LocalStoragePreferenceStore::Save() {
    if (!available_) return;
    for (auto it = dirty_.begin(); it != dirty_.end();) {
        const Value& v = values_[*it];
        std::string text = std::holds_alternative<int>(v) ? "i:" + std::to_string(std::get<int>(v))
                                                          : "s:" + std::get<std::string>(v);
        if (!WriteLocalItem(kPrefix + *it, text)) {
            if (!warnedFull_)
                std::fprintf(stderr, "gobble: the browser's local storage refused a save\n");
            warnedFull_ = true;
            return;  // the rest stay pending for the next save
        }
        // A key leaves dirty_ only after its write succeeded. If the second of three is refused,
        // the second and third remain.
        it = dirty_.erase(it);
    }
}

}  // namespace gobble::web

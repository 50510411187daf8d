#include "web/local_storage_store.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace gobble::web {
namespace {

// Every item whose name starts with `prefix`, as a JSON object {name without prefix: value},
// in memory the caller frees; null when localStorage cannot be used.
// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(char*, ReadItems, (const char* prefix), {
    var p = UTF8ToString(prefix);
    var items = {};
    try {
        for (var i = 0; i < localStorage.length; ++i) {
            var k = localStorage.key(i);
            if (k !== null && k.startsWith(p)) items[k.substring(p.length)] = localStorage.getItem(k);
        }
    } catch (e) {
        return 0;
    }
    var s = JSON.stringify(items);
    var n = lengthBytesUTF8(s) + 1;
    var out = _malloc(n);
    stringToUTF8(s, out, n);
    return out;
});
// clang-format on

// 1 when written, 0 when localStorage refused (full or blocked).
// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(int, WriteItem, (const char* name, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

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
    if (text.size() == 2 || *end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

}  // namespace

LocalStoragePreferenceStore::LocalStoragePreferenceStore() {
    char* items = ReadItems(kPrefix);
    if (!items) {
        available_ = false;
        std::fprintf(stderr, "gobble: this browser keeps no local storage; progress is not kept\n");
        return;
    }
    nlohmann::json j = nlohmann::json::parse(items, nullptr, false);
    std::free(items);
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
        if (!WriteItem((kPrefix + *it).c_str(), text.c_str())) {
            if (!warnedFull_)
                std::fprintf(stderr, "gobble: the browser's local storage refused a save\n");
            warnedFull_ = true;
            return;  // the rest stay pending for the next save
        }
        it = dirty_.erase(it);
    }
}

}  // namespace gobble::web

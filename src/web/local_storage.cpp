#include "web/local_storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace gobble::web {
namespace {

// The item's text in memory the caller frees; null when there is none or no storage.
// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(char*, ReadItem, (const char* name), {
    var v = null;
    try { v = localStorage.getItem(UTF8ToString(name)); } catch (e) { return 0; }
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var out = _malloc(n);
    stringToUTF8(v, out, n);
    return out;
});
// clang-format on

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

// JavaScript inside: the C++ layout would break it.
// clang-format off
EM_JS(void, RemoveItem, (const char* name), {
    try { localStorage.removeItem(UTF8ToString(name)); } catch (e) {}
});
// clang-format on

std::optional<std::string> Take(char* raw) {
    if (!raw) return std::nullopt;
    std::string text = raw;
    std::free(raw);
    return text;
}

}  // namespace

std::optional<std::string> ReadLocalItem(const std::string& name) {
    return Take(ReadItem(name.c_str()));
}

std::optional<std::string> ReadLocalItems(const std::string& prefix) {
    return Take(ReadItems(prefix.c_str()));
}

bool WriteLocalItem(const std::string& name, const std::string& value) {
    return WriteItem(name.c_str(), value.c_str()) != 0;
}

void RemoveLocalItem(const std::string& name) {
    RemoveItem(name.c_str());
}

}  // namespace gobble::web

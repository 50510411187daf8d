#pragma once
// The page's localStorage, as the game uses it: whole items read, written and removed. Each
// call is safe where the browser blocks the storage (privacy settings) or it is full.
#include <optional>
#include <string>

namespace gobble::web {

// The item's text; nothing when there is no such item or no storage.
std::optional<std::string> ReadLocalItem(const std::string& name);
// Every item whose name starts with `prefix`, as a JSON object {name without prefix: text};
// nothing when there is no storage.
std::optional<std::string> ReadLocalItems(const std::string& prefix);
// False when the storage refused it (full or blocked).
bool WriteLocalItem(const std::string& name, const std::string& value);
void RemoveLocalItem(const std::string& name);

}  // namespace gobble::web

#include "platform/services.h"

namespace gobble {

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "?";
}

int MemoryPreferenceStore::GetInt(const std::string& key, int defaultValue) {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}
void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
    // Erasing the key from the other map keeps it in one map at most, so a key has one kind and
    // its last set wins.
    strings_.erase(key);
    ints_[key] = value;
}
std::string MemoryPreferenceStore::GetString(const std::string& key,
                                             const std::string& defaultValue) {
    auto it = strings_.find(key);
    return it == strings_.end() ? defaultValue : it->second;
}
void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    ints_.erase(key);
    strings_[key] = value;
}
bool MemoryPreferenceStore::HasKey(const std::string& key) {
    return ints_.count(key) || strings_.count(key);
}
void MemoryPreferenceStore::Save() {
    savedInts_ = ints_;
    savedStrings_ = strings_;
    ++saveCount;
}
// Both map sets of the copy come from the saved one, so unsaved changes are missing from it; its
// saveCount starts at 0.
MemoryPreferenceStore MemoryPreferenceStore::SavedCopy() const {
    MemoryPreferenceStore copy;
    copy.ints_ = copy.savedInts_ = savedInts_;
    copy.strings_ = copy.savedStrings_ = savedStrings_;
    return copy;
}

void RecordingAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression,
                                          int score) {
    events.push_back({true, status, progression, float(score)});
}
void RecordingAnalytics::DesignEvent(const std::string& name, float value) {
    events.push_back({false, ProgressionStatus::Start, name, value});
}
int RecordingAnalytics::Count(const std::string& name) const {
    int n = 0;
    // Progression events store their progression string in the same name field, so they are
    // counted too.
    for (const auto& e : events) n += e.name == name;
    return n;
}

PointerState ScriptedPointer::Sample() {
    // Copied before the flag is cleared, so the caller still sees the release once.
    PointerState s = state;
    state.releasedThisFrame = false;
    return s;
}

}  // namespace gobble

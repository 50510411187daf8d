/*
 * Loads the player's settings from one localStorage item at construction, falling back to the
 * older mute item only when that one is absent, and writes them back whole on Keep.
 */
#include "web/page_settings.h"

#include <cstdio>
#include <optional>
#include <string>

#include "web/local_storage.h"

namespace gobble::web {
namespace {

constexpr const char* kItem = "gobble-run-player/settings";
constexpr const char* kOldMutedItem = "gobble-run-player/muted";

}  // namespace

PageSettings::PageSettings() {
    std::string error;
    if (std::optional<std::string> text = ReadLocalItem(kItem)) {
        values_ =
            desktop::PlayerSettings::Parse(*text, std::string("localStorage ") + kItem, error);
    } else if (std::optional<std::string> muted = ReadLocalItem(kOldMutedItem)) {
        // Once: the old mute choice goes into the settings, and the old item goes.
        values_.muted = *muted == "1";
        // The old item goes only once the new one is written; after a refused write the next visit
        // finds it and tries again.
        if (WriteLocalItem(kItem, values_.ToJson())) RemoveLocalItem(kOldMutedItem);
    }
    desktop::SayEachLine(error);
}

void PageSettings::Keep() {
    if (WriteLocalItem(kItem, values_.ToJson()) || saidKeepFailed_) return;
    saidKeepFailed_ = true;
    std::fprintf(stderr,
                 "gobble: the browser's storage refused the settings; they hold for this visit "
                 "only\n");
}

}  // namespace gobble::web

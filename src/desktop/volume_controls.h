#pragma once
// The two volumes the player sets (the pause menu's rows, the volume keys), apart from the
// sound system that plays them, so that the menu can be tried without an audio device.

namespace gobble::desktop {

enum class VolumeChannel { Music, Effects };

// One step of the volume keys and of the menu's - and + buttons, in percent.
inline constexpr int kVolumeStep = 10;

class VolumeControls {
  public:
    virtual ~VolumeControls() = default;
    // In percent, 0 to 100.
    virtual int volume(VolumeChannel channel) const = 0;
    virtual void SetVolume(VolumeChannel channel, int percent) = 0;
};

}  // namespace gobble::desktop

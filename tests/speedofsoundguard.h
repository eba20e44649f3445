#pragma once

// The speed of sound of the enclosure model (acoustics/boxmodel.h) for the length of a scope:
// whatever the scope sets (a page's setSpeedOfSound, a failed comparison half-way), the speed
// found at the start is back when it ends. Widget-free, so the model's own tests use it too.

#include "acoustics/boxmodel.h"

class SpeedOfSoundGuard {
public:
    // Keeps the speed the scope starts with.
    SpeedOfSoundGuard() = default;
    // Starts the scope at startMps (m/s).
    explicit SpeedOfSoundGuard(double startMps) { enclosureSpeedOfSound = startMps; }
    SpeedOfSoundGuard(const SpeedOfSoundGuard &) = delete;
    SpeedOfSoundGuard &operator=(const SpeedOfSoundGuard &) = delete;
    ~SpeedOfSoundGuard() { enclosureSpeedOfSound = saved; }

private:
    double saved = enclosureSpeedOfSound;
};

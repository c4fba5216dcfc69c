#pragma once
// The program's nine sounds, by their index in its table, and the one that
// was started last: the step compares with it so that a looped sound is not
// started again.

#include "simulations/common/resources.h"

namespace simulations::brevik {

class CBrevikSounds {
public:
    explicit CBrevikSounds(common::ResourceModule module) : m_module(std::move(module)) {}

    // Stops what plays, then starts the sound with the flags (0: wait until
    // it ends; SND_ASYNC; SND_ASYNC | SND_LOOP). A sound missing from the
    // resources plays nothing and leaves no current sound.
    void PlaySoundResource(int index, unsigned flags);
    void Stop();
    int current() const { return g_nCurrentSound; }
    // How often a sound's data was read from the resources.
    int loads() const { return m_loads; }

private:
    common::ResourceModule m_module;
    int g_nCurrentSound = -1;
    QByteArray g_hCurrentSound;
    int m_loads = 0;
};

} // namespace simulations::brevik

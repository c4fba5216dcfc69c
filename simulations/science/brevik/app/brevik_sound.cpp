/*
 * Plays one sound at a time and keeps its bytes, so that the same index can be played again
 * without a second read.
 */
#include "simulations/science/brevik/app/brevik_sound.h"

#include "simulations/common/sound.h"

namespace simulations::brevik {

void CBrevikSounds::PlaySoundResource(int index, unsigned flags) {
    common::StopSound();
    if (index != g_nCurrentSound) {
        const std::optional<QByteArray> data = m_module.Find("sound", index);
        g_hCurrentSound = data.value_or(QByteArray());
        g_nCurrentSound = index;
        ++m_loads;
    }
    if (g_hCurrentSound.isEmpty() ||
        !common::PlaySoundData(g_hCurrentSound, flags | common::SND_MEMORY | common::SND_NODEFAULT,
                               index)) {
        // Forgetting the index makes the next request read the resource again.
        g_nCurrentSound = -1;
    }
}

void CBrevikSounds::Stop() {
    common::StopSound();
}

} // namespace simulations::brevik

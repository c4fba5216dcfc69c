#pragma once
// The client libraries of the sound output, opened at their first use rather
// than linked: libpulse brings a dozen libraries with it (libsndfile and its
// codecs among them) and FluidSynth some forty, which the loader would map
// before main in every program that may play a sound. Each library is a
// table of the functions the sound output calls, under names of its own,
// filled once a process; null where the library cannot be opened or lacks
// one of them, which leaves that kind of sound silent. The libraries' names
// come from the build.

#include <fluidsynth.h>
#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <sndfile.h>

namespace platform::sound {

// Each entry: the table's name for a function, the library's.
#define VALTO_PULSE_FUNCTIONS(F)                                                                   \
    F(channelMapInitExtend, pa_channel_map_init_extend)                                            \
    F(contextConnect, pa_context_connect)                                                          \
    F(contextDisconnect, pa_context_disconnect)                                                    \
    F(contextGetState, pa_context_get_state)                                                       \
    F(contextNew, pa_context_new)                                                                  \
    F(contextSetStateCallback, pa_context_set_state_callback)                                      \
    F(contextUnref, pa_context_unref)                                                              \
    F(mainloopDispatch, pa_mainloop_dispatch)                                                      \
    F(mainloopFree, pa_mainloop_free)                                                              \
    F(mainloopGetApi, pa_mainloop_get_api)                                                         \
    F(mainloopNew, pa_mainloop_new)                                                                \
    F(mainloopPoll, pa_mainloop_poll)                                                              \
    F(mainloopPrepare, pa_mainloop_prepare)                                                        \
    F(operationCancel, pa_operation_cancel)                                                        \
    F(operationUnref, pa_operation_unref)                                                          \
    F(streamBeginWrite, pa_stream_begin_write)                                                     \
    F(streamCancelWrite, pa_stream_cancel_write)                                                   \
    F(streamConnectPlayback, pa_stream_connect_playback)                                           \
    F(streamDisconnect, pa_stream_disconnect)                                                      \
    F(streamDrain, pa_stream_drain)                                                                \
    F(streamGetState, pa_stream_get_state)                                                         \
    F(streamNew, pa_stream_new)                                                                    \
    F(streamSetStateCallback, pa_stream_set_state_callback)                                        \
    F(streamSetWriteCallback, pa_stream_set_write_callback)                                        \
    F(streamUnref, pa_stream_unref)                                                                \
    F(streamUpdateTimingInfo, pa_stream_update_timing_info)                                        \
    F(streamWrite, pa_stream_write)                                                                \
    F(threadedMainloopFree, pa_threaded_mainloop_free)                                             \
    F(threadedMainloopGetApi, pa_threaded_mainloop_get_api)                                        \
    F(threadedMainloopLock, pa_threaded_mainloop_lock)                                             \
    F(threadedMainloopNew, pa_threaded_mainloop_new)                                               \
    F(threadedMainloopSetName, pa_threaded_mainloop_set_name)                                      \
    F(threadedMainloopStart, pa_threaded_mainloop_start)                                           \
    F(threadedMainloopStop, pa_threaded_mainloop_stop)                                             \
    F(threadedMainloopUnlock, pa_threaded_mainloop_unlock)                                         \
    F(usecToBytes, pa_usec_to_bytes)

#define VALTO_SNDFILE_FUNCTIONS(F)                                                                 \
    F(open, sf_open)                                                                               \
    F(readfShort, sf_readf_short)                                                                  \
    F(close, sf_close)

#define VALTO_FLUIDSYNTH_FUNCTIONS(F)                                                              \
    F(newSettings, new_fluid_settings)                                                             \
    F(deleteSettings, delete_fluid_settings)                                                       \
    F(settingsSetnum, fluid_settings_setnum)                                                       \
    F(settingsSetint, fluid_settings_setint)                                                       \
    F(newSynth, new_fluid_synth)                                                                   \
    F(deleteSynth, delete_fluid_synth)                                                             \
    F(synthSfload, fluid_synth_sfload)                                                             \
    F(synthWriteS16, fluid_synth_write_s16)                                                        \
    F(synthActiveVoiceCount, fluid_synth_get_active_voice_count)                                   \
    F(newPlayer, new_fluid_player)                                                                 \
    F(deletePlayer, delete_fluid_player)                                                           \
    F(playerAdd, fluid_player_add)                                                                 \
    F(playerPlay, fluid_player_play)                                                               \
    F(playerStatus, fluid_player_get_status)                                                       \
    F(playerTotalTicks, fluid_player_get_total_ticks)                                              \
    F(playerCurrentTick, fluid_player_get_current_tick)                                            \
    F(isMidiFile, fluid_is_midifile)                                                               \
    F(setLogFunction, fluid_set_log_function)

// The header declares each function, which gives its member its type.
#define VALTO_SOUND_LIBRARY_MEMBER(member, function) decltype(&function) member;

struct PulseApi {
    VALTO_PULSE_FUNCTIONS(VALTO_SOUND_LIBRARY_MEMBER)
};
struct SndfileApi {
    VALTO_SNDFILE_FUNCTIONS(VALTO_SOUND_LIBRARY_MEMBER)
};
struct FluidSynthApi {
    VALTO_FLUIDSYNTH_FUNCTIONS(VALTO_SOUND_LIBRARY_MEMBER)
};

#undef VALTO_SOUND_LIBRARY_MEMBER

// Open the library the first time, from whichever thread asks first.
const PulseApi* pulseApi();
const SndfileApi* sndfileApi();
// With FluidSynth's messages to the terminal turned off: a program has none.
const FluidSynthApi* fluidSynthApi();

} // namespace platform::sound

// The PulseAudio client library's functions the sound output calls, opened
// at the first of them (the probe of the sound server, on its own thread):
// libpulse brings a dozen libraries with it, libsndfile and its codecs
// among them, which a program's start would otherwise map before main.

#include "platform/sound/sound_libraries.h"

#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

using platform::sound::PulseLibrary;

// clang-format off
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_channel_map*, pa_channel_map_init_extend,
                    (pa_channel_map* m, unsigned channels, pa_channel_map_def_t def), (m, channels, def))
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_context_connect,
                    (pa_context* c, const char* server, pa_context_flags_t flags, const pa_spawn_api* api),
                    (c, server, flags, api))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_context_disconnect, (pa_context* c), (c))
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_context_state_t, pa_context_get_state, (const pa_context* c), (c))
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_context*, pa_context_new, (pa_mainloop_api* mainloop, const char* name),
                    (mainloop, name))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_context_set_state_callback,
                    (pa_context* c, pa_context_notify_cb_t cb, void* userdata), (c, cb, userdata))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_context_unref, (pa_context* c), (c))
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_mainloop_dispatch, (pa_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_mainloop_free, (pa_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_mainloop_api*, pa_mainloop_get_api, (pa_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_mainloop*, pa_mainloop_new, (void), ())
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_mainloop_poll, (pa_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_mainloop_prepare, (pa_mainloop* m, int timeout), (m, timeout))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_operation_cancel, (pa_operation* o), (o))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_operation_unref, (pa_operation* o), (o))
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_stream_begin_write, (pa_stream* p, void** data, size_t* nbytes),
                    (p, data, nbytes))
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_stream_cancel_write, (pa_stream* p), (p))
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_stream_connect_playback,
                    (pa_stream* s, const char* dev, const pa_buffer_attr* attr, pa_stream_flags_t flags,
                     const pa_cvolume* volume, pa_stream* sync_stream),
                    (s, dev, attr, flags, volume, sync_stream))
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_stream_disconnect, (pa_stream* s), (s))
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_operation*, pa_stream_drain,
                    (pa_stream* s, pa_stream_success_cb_t cb, void* userdata), (s, cb, userdata))
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_stream_state_t, pa_stream_get_state, (const pa_stream* p), (p))
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_stream*, pa_stream_new,
                    (pa_context* c, const char* name, const pa_sample_spec* ss, const pa_channel_map* map),
                    (c, name, ss, map))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_stream_set_state_callback,
                    (pa_stream* s, pa_stream_notify_cb_t cb, void* userdata), (s, cb, userdata))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_stream_set_write_callback,
                    (pa_stream* p, pa_stream_request_cb_t cb, void* userdata), (p, cb, userdata))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_stream_unref, (pa_stream* s), (s))
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_stream_write,
                    (pa_stream* p, const void* data, size_t nbytes, pa_free_cb_t free_cb, int64_t offset,
                     pa_seek_mode_t seek),
                    (p, data, nbytes, free_cb, offset, seek))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_threaded_mainloop_free, (pa_threaded_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_mainloop_api*, pa_threaded_mainloop_get_api, (pa_threaded_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_threaded_mainloop_lock, (pa_threaded_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), pa_threaded_mainloop*, pa_threaded_mainloop_new, (void), ())
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_threaded_mainloop_set_name, (pa_threaded_mainloop* m, const char* name),
                    (m, name))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_threaded_mainloop_signal, (pa_threaded_mainloop* m, int wait_for_accept),
                    (m, wait_for_accept))
VALTO_LAZY_FUNCTION(PulseLibrary(), int, pa_threaded_mainloop_start, (pa_threaded_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_threaded_mainloop_stop, (pa_threaded_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_threaded_mainloop_unlock, (pa_threaded_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), void, pa_threaded_mainloop_wait, (pa_threaded_mainloop* m), (m))
VALTO_LAZY_FUNCTION(PulseLibrary(), size_t, pa_usec_to_bytes, (pa_usec_t t, const pa_sample_spec* spec), (t, spec))
// clang-format on

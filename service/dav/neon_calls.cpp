// The neon functions the service's programs and modules call, opened at the
// first of them (the first request, on a worker thread): libneon brings
// libssl, libcrypto, libxml2 and GSSAPI with it, which a start would
// otherwise map before main. They live in this shared library so that a
// program and every library it loads call the same definitions.

#include "platform/lazy_library.h"

#include <ne_207.h>
#include <ne_auth.h>
#include <ne_basic.h>
#include <ne_dates.h>
#include <ne_request.h>
#include <ne_session.h>
#include <ne_socket.h>
#include <ne_string.h>
#include <ne_uri.h>
#include <ne_utils.h>
#include <ne_xml.h>

#include <cstdarg>
#include <cstdio>

namespace {

// The handle shared by the forwarders below: each VALTO_LAZY_FUNCTION names it, and ne_set_error
// asks it for its function by name. constinit makes the build fail unless the object can be
// initialised at compile time, so a static initialiser in another source file that calls a neon
// function early cannot meet it half built. It has internal linkage, so other files reach libneon
// through the functions defined here and not through the handle.
constinit platform::LazyLibrary neon(VALTO_NEON_LIBRARY);

// The size of a session's error text in neon, which ne_set_error formats
// into.
constexpr std::size_t kSessionErrorSize = 512;

} // namespace

// clang-format off
VALTO_LAZY_FUNCTION(neon, ne_207_parser*, ne_207_create,
                    (ne_xml_parser* parser, const ne_uri* base, void* userdata), (parser, base, userdata))
VALTO_LAZY_FUNCTION(neon, void, ne_207_destroy, (ne_207_parser* p), (p))
VALTO_LAZY_FUNCTION(neon, void, ne_207_set_propstat_handlers,
                    (ne_207_parser* p, ne_207_start_propstat* start, ne_207_end_propstat* end), (p, start, end))
VALTO_LAZY_FUNCTION(neon, void, ne_207_set_response_handlers,
                    (ne_207_parser* p, ne_207_start_response* start, ne_207_end_response* end), (p, start, end))
VALTO_LAZY_FUNCTION(neon, int, ne_accept_207, (void* userdata, ne_request* req, const ne_status* st),
                    (userdata, req, st))
VALTO_LAZY_FUNCTION(neon, int, ne_accept_2xx, (void* userdata, ne_request* req, const ne_status* st),
                    (userdata, req, st))
VALTO_LAZY_FUNCTION(neon, int, ne_accept_always, (void* userdata, ne_request* req, const ne_status* st),
                    (userdata, req, st))
VALTO_LAZY_FUNCTION(neon, void, ne_add_depth_header, (ne_request* req, int depth), (req, depth))
VALTO_LAZY_FUNCTION(neon, void, ne_add_request_header, (ne_request* req, const char* name, const char* value),
                    (req, name, value))
VALTO_LAZY_FUNCTION(neon, void, ne_add_response_body_reader,
                    (ne_request* req, ne_accept_response accpt, ne_block_reader reader, void* userdata),
                    (req, accpt, reader, userdata))
VALTO_LAZY_FUNCTION(neon, void, ne_add_server_auth,
                    (ne_session* sess, unsigned protocol, ne_auth_creds creds, void* userdata),
                    (sess, protocol, creds, userdata))
VALTO_LAZY_FUNCTION(neon, char*, ne_base64, (const unsigned char* text, size_t len), (text, len))
VALTO_LAZY_FUNCTION(neon, int, ne_begin_request, (ne_request* req), (req))
VALTO_LAZY_FUNCTION(neon, void, ne_buffer_zappend, (ne_buffer* buf, const char* str), (buf, str))
VALTO_LAZY_FUNCTION(neon, void, ne_close_connection, (ne_session* sess), (sess))
VALTO_LAZY_FUNCTION(neon, int, ne_end_request, (ne_request* req), (req))
VALTO_LAZY_FUNCTION(neon, void, ne_fill_proxy_uri, (ne_session* sess, ne_uri* uri), (sess, uri))
VALTO_LAZY_FUNCTION(neon, void, ne_fill_server_uri, (ne_session* sess, ne_uri* uri), (sess, uri))
VALTO_LAZY_FUNCTION(neon, const char*, ne_get_error, (ne_session* sess), (sess))
VALTO_LAZY_FUNCTION(neon, int, ne_get_request_flag, (ne_request* req, ne_request_flag flag), (req, flag))
VALTO_LAZY_FUNCTION(neon, const char*, ne_get_response_header, (ne_request* req, const char* name), (req, name))
VALTO_LAZY_FUNCTION(neon, ne_session*, ne_get_session, (const ne_request* req), (req))
VALTO_LAZY_FUNCTION(neon, void*, ne_get_session_private, (ne_session* sess, const char* id), (sess, id))
VALTO_LAZY_FUNCTION(neon, const ne_status*, ne_get_status, (const ne_request* req), (req))
VALTO_LAZY_FUNCTION(neon, int, ne_has_support, (int feature), (feature))
VALTO_LAZY_FUNCTION(neon, void, ne_hook_create_request, (ne_session* sess, ne_create_request_fn fn, void* userdata),
                    (sess, fn, userdata))
VALTO_LAZY_FUNCTION(neon, void, ne_hook_destroy_session, (ne_session* sess, ne_destroy_sess_fn fn, void* userdata),
                    (sess, fn, userdata))
VALTO_LAZY_FUNCTION(neon, void, ne_hook_post_send, (ne_session* sess, ne_post_send_fn fn, void* userdata),
                    (sess, fn, userdata))
VALTO_LAZY_FUNCTION(neon, void, ne_hook_pre_send, (ne_session* sess, ne_pre_send_fn fn, void* userdata),
                    (sess, fn, userdata))
VALTO_LAZY_FUNCTION(neon, time_t, ne_httpdate_parse, (const char* date), (date))
VALTO_LAZY_FUNCTION(neon, unsigned char*, ne_iaddr_raw, (const ne_inet_addr* ia, unsigned char* buffer),
                    (ia, buffer))
VALTO_LAZY_FUNCTION(neon, ne_iaddr_type, ne_iaddr_typeof, (const ne_inet_addr* ia), (ia))
VALTO_LAZY_FUNCTION(neon, time_t, ne_iso8601_parse, (const char* date), (date))
VALTO_LAZY_FUNCTION(neon, char*, ne_path_escape, (const char* path), (path))
VALTO_LAZY_FUNCTION(neon, char*, ne_path_unescape, (const char* epath), (epath))
VALTO_LAZY_FUNCTION(neon, ssize_t, ne_read_response_block, (ne_request* req, char* buffer, size_t buflen),
                    (req, buffer, buflen))
VALTO_LAZY_FUNCTION(neon, ne_request*, ne_request_create, (ne_session* sess, const char* method, const char* path),
                    (sess, method, path))
VALTO_LAZY_FUNCTION(neon, void, ne_request_destroy, (ne_request* req), (req))
VALTO_LAZY_FUNCTION(neon, ne_session*, ne_session_create, (const char* scheme, const char* hostname, unsigned int port),
                    (scheme, hostname, port))
VALTO_LAZY_FUNCTION(neon, void, ne_session_destroy, (ne_session* sess), (sess))
VALTO_LAZY_FUNCTION(neon, void, ne_session_proxy, (ne_session* sess, const char* hostname, unsigned int port),
                    (sess, hostname, port))
VALTO_LAZY_FUNCTION(neon, void, ne_set_connect_timeout, (ne_session* sess, int timeout), (sess, timeout))
VALTO_LAZY_FUNCTION(neon, void, ne_set_notifier, (ne_session* sess, ne_notify_status status, void* userdata),
                    (sess, status, userdata))
VALTO_LAZY_FUNCTION(neon, void, ne_set_read_timeout, (ne_session* sess, int timeout), (sess, timeout))
VALTO_LAZY_FUNCTION(neon, void, ne_set_request_body_buffer, (ne_request* req, const char* buffer, size_t size),
                    (req, buffer, size))
VALTO_LAZY_FUNCTION(neon, void, ne_set_request_body_fd, (ne_request* req, int fd, ne_off_t offset, ne_off_t length),
                    (req, fd, offset, length))
VALTO_LAZY_FUNCTION(neon, void, ne_set_request_body_provider,
                    (ne_request* req, ne_off_t length, ne_provide_body provider, void* userdata),
                    (req, length, provider, userdata))
VALTO_LAZY_FUNCTION(neon, void, ne_set_request_flag, (ne_request* req, ne_request_flag flag, int value),
                    (req, flag, value))
VALTO_LAZY_FUNCTION(neon, void, ne_set_session_private, (ne_session* sess, const char* id, void* priv),
                    (sess, id, priv))
VALTO_LAZY_FUNCTION(neon, void, ne_sock_exit, (void), ())
VALTO_LAZY_FUNCTION(neon, int, ne_sock_init, (void), ())
VALTO_LAZY_FUNCTION(neon, void, ne_ssl_trust_default_ca, (ne_session* sess), (sess))
VALTO_LAZY_FUNCTION(neon, char*, ne_strdup, (const char* s), (s))
VALTO_LAZY_FUNCTION(neon, ne_uri*, ne_uri_copy, (ne_uri* dest, const ne_uri* src), (dest, src))
VALTO_LAZY_FUNCTION(neon, unsigned int, ne_uri_defaultport, (const char* scheme), (scheme))
VALTO_LAZY_FUNCTION(neon, void, ne_uri_free, (ne_uri* parsed), (parsed))
VALTO_LAZY_FUNCTION(neon, int, ne_uri_parse, (const char* uri, ne_uri* parsed), (uri, parsed))
VALTO_LAZY_FUNCTION(neon, ne_uri*, ne_uri_resolve, (const ne_uri* base, const ne_uri* relative, ne_uri* result),
                    (base, relative, result))
VALTO_LAZY_FUNCTION(neon, char*, ne_uri_unparse, (const ne_uri* uri), (uri))
VALTO_LAZY_FUNCTION(neon, ne_xml_parser*, ne_xml_create, (void), ())
VALTO_LAZY_FUNCTION(neon, void, ne_xml_destroy, (ne_xml_parser* p), (p))
VALTO_LAZY_FUNCTION(neon, int, ne_xml_failed, (ne_xml_parser* p), (p))
VALTO_LAZY_FUNCTION(neon, const char*, ne_xml_get_error, (ne_xml_parser* p), (p))
VALTO_LAZY_FUNCTION(neon, int, ne_xml_parse_v, (void* userdata, const char* block, size_t len),
                    (userdata, block, len))
// clang-format on

// The variadic functions, which cannot hand their arguments on: the text is
// made here as neon makes it and given to neon whole.

extern "C" void ne_set_error(ne_session* sess, const char* format, ...) {
    // Looked up on the first call and kept: the initialisation of a function's static runs once
    // even when several threads arrive together, and later calls reuse the pointer. Inside
    // decltype the name is not evaluated and gives just the type from neon's header, so the
    // pointer keeps the variadic signature, which matters where variadic arguments are passed
    // differently from fixed ones. The compiler cannot check the quoted name against that type, so
    // the two must be changed together.
    static const auto real =
        reinterpret_cast<decltype(&ne_set_error)>(neon.Function("ne_set_error"));
    // On the stack of each call, so that threads reporting errors on different sessions share no
    // buffer. It need not outlive the call, as neon formats the text into the session's own
    // storage.
    char message[kSessionErrorSize];
    va_list arguments;
    // va_start takes the last named parameter, so this line must follow if a parameter is ever
    // added after format.
    va_start(arguments, format);
    // Writes at most 511 characters and the terminating null; a longer text is cut, so one that
    // would come to 600 characters keeps its first 511. The list is used up by this call: a second
    // pass over the arguments would need a va_copy made before it.
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    // The finished text goes as the argument of "%s" and not as the format, because it may itself
    // hold percent signs. An error text that quotes the path "/a%20b" would otherwise be formatted
    // a second time, with "%20b" taken for a conversion that has no argument.
    real(sess, "%s", message);
}

// Appends the given strings to the buffer in order, through the ne_buffer_zappend forwarder above,
// so libneon's own function of this name is not looked up. The arguments must be C strings closed
// by a null pointer; a std::string or a plain 0 does not fit, since nothing converts them here.
// OnPreSend, for example, passes "Authorization: Basic ", the encoded login, a line end and
// nullptr, which makes three appends. An empty string adds nothing, whereas a null pointer earlier
// in the list ends it there and drops the rest.
extern "C" void ne_buffer_concat(ne_buffer* buf, ...) {
    va_list strings;
    va_start(strings, buf);
    // The null pointer is the sole bound of this loop, as a variadic call carries no count;
    // without it the loop would read past the arguments. The first one is fetched before the test,
    // so a call with nullptr alone appends nothing. An append may grow the buffer and move its
    // data, so no argument may point into buf itself, and a caller must read buf->data anew
    // afterwards.
    for (const char* s = va_arg(strings, const char*); s != nullptr;
         s = va_arg(strings, const char*))
        ne_buffer_zappend(buf, s);
    // The loop has no early return, so each va_start is matched by this va_end, as the language
    // requires before the function returns.
    va_end(strings);
}

// The libxml2 functions the PROPFIND reader calls, opened at the first of
// them (the first listing, on a worker thread), so that libxml2 and the
// compression libraries it brings are not mapped at a program's start.

#include "platform/lazy_library.h"

#include <libxml/parser.h>

namespace {

constinit platform::LazyLibrary libxml2(VALTO_LIBXML2_LIBRARY);

} // namespace

// clang-format off
VALTO_LAZY_FUNCTION(libxml2, xmlParserCtxtPtr, xmlCreatePushParserCtxt,
                    (xmlSAXHandlerPtr sax, void* user_data, const char* chunk, int size, const char* filename),
                    (sax, user_data, chunk, size, filename))
VALTO_LAZY_FUNCTION(libxml2, int, xmlCtxtUseOptions, (xmlParserCtxtPtr ctxt, int options), (ctxt, options))
VALTO_LAZY_FUNCTION(libxml2, void, xmlFreeParserCtxt, (xmlParserCtxtPtr ctxt), (ctxt))
VALTO_LAZY_FUNCTION(libxml2, int, xmlParseChunk, (xmlParserCtxtPtr ctxt, const char* chunk, int size, int terminate),
                    (ctxt, chunk, size, terminate))
VALTO_LAZY_FUNCTION(libxml2, void, xmlStopParser, (xmlParserCtxtPtr ctxt), (ctxt))
// clang-format on

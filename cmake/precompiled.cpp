// The one source of the target that builds the shared precompiled header
// (valto_share_precompiled_header in cmake/valto.cmake); the header is the
// point, this file only gives the target something to compile.

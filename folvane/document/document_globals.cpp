/*
 * Defines the binder's global pointers, null until they are assigned elsewhere.
 */
#include "folvane/document/document_globals.h"

namespace folvane {

CPageDocument* g_pDocument = nullptr;
CanvasBitmapPool* g_pBitmapPool = nullptr;
PageThumbnailCache* g_pageThumbnails = nullptr;

} // namespace folvane

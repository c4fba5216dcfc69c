#pragma once
// The binder's global objects, created by the application's start-up before
// the page store starts and freed at exit (the pool's bitmaps released
// first).

namespace folvane {

class CPageDocument;
class CanvasBitmapPool;
class PageThumbnailCache;

extern CPageDocument* g_pDocument;
extern CanvasBitmapPool* g_pBitmapPool;
extern PageThumbnailCache* g_pageThumbnails;

} // namespace folvane

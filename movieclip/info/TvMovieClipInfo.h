#pragma once
// Every movie clip information class.

#include "movieclip/info/TvMovieClipBitmapElementInfo.h"
#include "movieclip/info/TvMovieClipElementInfo.h"
#include "movieclip/info/TvMovieClipElementKinds.h"
#include "movieclip/info/TvMovieClipKeyFrameInfo.h"
#include "movieclip/info/TvMovieClipLayerInfo.h"
#include "movieclip/info/TvMovieClipParticleElementInfo.h"
#include "movieclip/info/TvMovieClipSymbolElementInfo.h"
#include "movieclip/info/TvMovieClipSymbolInfo.h"
#include "movieclip/info/TvMovieClipTextElementInfo.h"

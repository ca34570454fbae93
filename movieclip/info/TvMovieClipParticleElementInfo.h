/*
 * Adds a particle file name and a type number, 1 unless set, to the common element fields.
 */
#pragma once
// Particle system elements (kind 11).

#include <string>

#include "movieclip/info/TvMovieClipElementInfo.h"

namespace tavrin {

class TvMovieClipParticleElementInfo : public TvMovieClipElementInfo {
public:
    TvMovieClipParticleElementInfo() : TvMovieClipElementInfo(11) {}

    std::string particleFile;
    int particleType = 1;
};

}  // namespace tavrin

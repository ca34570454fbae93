#pragma once
// The OpenGL ES 2.0 API as used by every drawing module.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

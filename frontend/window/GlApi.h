#pragma once

// The one place the front-end takes OpenGL from. Mesa's libGL exports every core 3.3 entry point, so
// the system headers with prototypes are enough; no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

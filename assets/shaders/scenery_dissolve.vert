// The mountains while the terrain dissolves (between groups of levels).
#define DISSOLVE
#include "scenery.vert"

// The ground while the terrain dissolves (between groups of levels).
#define DISSOLVE
#include "ground.vert"
